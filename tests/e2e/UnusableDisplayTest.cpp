// The built program where it cannot draw: a screen of depth 8, ids that name nothing to draw in,
// a display that names a screen its server does not have, and no display at all. Each mode ends
// at once with one line of the program's own; each case on an X server of its own, so they may
// run beside other tests.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/e2e/PrivateXServer.h"
#include "tests/e2e/RunFolder.h"
#include "tests/e2e/SaverOutput.h"
#include "tests/e2e/SaverProgram.h"
#include "tests/e2e/ScopedVariable.h"

// Xlib's macros (None, Status, ...) would break GoogleTest's headers: it comes last.
#include <X11/Xlib.h>

namespace {

constexpr int kEndTimeoutMs = 60000; // a sanitizer build starts slowly

std::string hex(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

std::string shown(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) {
        text += (text.empty() ? "" : " ") + a;
    }
    return text;
}

// Runs the program to its end in a fresh folder; its status, and its standard error in errors.
int runToEnd(const std::vector<std::string>& args, bool withDisplay, std::string& errors) {
    RunFolder folder;
    SaverProgram saver(folder.path().string(), args, withDisplay);
    if (!saver.started()) {
        return -1;
    }
    const int status = saver.waitForExit(kEndTimeoutMs);
    errors = saver.errors();
    expectNoSanitizerReport(errors);
    return status;
}

void expectOneLine(const std::string& errors, const std::string& says) {
    EXPECT_EQ(lineCount(errors), 1) << errors;
    EXPECT_EQ(errors.rfind("orbitalis: ", 0), 0u) << errors;
    EXPECT_NE(errors.find(says), std::string::npos) << "wanted: " << says << "\n" << errors;
}

// On a screen of colour-map entries nothing can be copied into a window: every mode says so
// instead of showing a window that stays black.
TEST(UnusableDisplayTest, AScreenOfDepthEightIsRefusedInEveryMode) {
    PrivateXServer server("640x480x8");
    ASSERT_TRUE(server.started()) << "Xvfb did not start";
    ScopedVariable display("DISPLAY", server.display());
    ScopedVariable noHost("XSCREENSAVER_WINDOW", nullptr);
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    const Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 160, 120, 0, 0, 0);
    XMapWindow(x, host);
    XSync(x, False);
    const std::vector<std::vector<std::string>> modes = {
        {"--window"}, {"--root"}, {"/s"}, {"/c"}, {"/p", std::to_string(host)},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(shown(mode));
        std::string errors;
        EXPECT_EQ(runToEnd(mode, true, errors), 1) << errors;
        expectOneLine(errors, "the screen of display '" + server.display() +
                                  "' has depth 8, PseudoColor, which cannot be drawn on");
    }
    XCloseDisplay(x);
}

// An id that names no window that can be drawn in is a bad handle, whichever form names it.
TEST(UnusableDisplayTest, AnIdOfNoWindowToDrawInIsABadHandle) {
    PrivateXServer server;
    ASSERT_TRUE(server.started()) << "Xvfb did not start";
    ScopedVariable display("DISPLAY", server.display());
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    const Window root = DefaultRootWindow(x);
    struct Target {
        const char* what;
        unsigned long id;
    };
    const Target targets[] = {
        {"a pixmap", XCreatePixmap(x, root, 16, 16, DefaultDepth(x, DefaultScreen(x)))},
        {"an InputOnly window",
         XCreateWindow(x, root, 0, 0, 16, 16, 0, 0, InputOnly, CopyFromParent, 0, nullptr)},
        {"no window at all", 0x7ffffff0},
    };
    XMapWindow(x, targets[1].id);
    XSync(x, False);
    for (const Target& target : targets) {
        const std::string id = hex(target.id);
        // --root draws in the window named by XSCREENSAVER_WINDOW.
        const std::vector<std::vector<std::string>> forms = {
            {"--window-id", id}, {"/p", std::to_string(target.id)}, {"--root"}};
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(target.what) + ": " + shown(form));
            ScopedVariable host("XSCREENSAVER_WINDOW", form[0] == "--root" ? id.c_str() : nullptr);
            std::string errors;
            EXPECT_EQ(runToEnd(form, true, errors), 2) << errors;
            expectOneLine(errors, "no window " + id + " to run in");
        }
    }
    XCloseDisplay(x);
}

// What is wrong with the display, in one line: SDL's own complaints (Wayland's about
// XDG_RUNTIME_DIR) are not shown, and a screen number the server lacks is named as such.
TEST(UnusableDisplayTest, WhatIsWrongWithTheDisplayIsOneLineOfOurOwn) {
    PrivateXServer server;
    ASSERT_TRUE(server.started()) << "Xvfb did not start";
    ScopedVariable noRuntime("XDG_RUNTIME_DIR", nullptr);
    ScopedVariable noHost("XSCREENSAVER_WINDOW", nullptr);
    struct Case {
        const char* display; // null: no DISPLAY
        std::vector<std::string> mode;
        std::string says;
    };
    const std::string screenFive = server.display() + ".5";
    const Case cases[] = {
        {nullptr, {"--window"}, "no display to show this mode (DISPLAY is not set)"},
        {nullptr, {"/c"}, "no display to show this mode (DISPLAY is not set)"},
        {screenFive.c_str(),
         {"/s"},
         "display '" + screenFive + "' names screen 5, which the X server of '" + server.display() +
             "' does not have (its one screen is " + server.display() + ".0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display != nullptr ? c.display : "no DISPLAY") + ", " +
                     shown(c.mode));
        ScopedVariable display("DISPLAY", c.display);
        std::string errors;
        EXPECT_EQ(runToEnd(c.mode, c.display != nullptr, errors), 1) << errors;
        expectOneLine(errors, c.says);
        EXPECT_NE(errors.find("--record DIR runs without one"), std::string::npos) << errors;
    }
}

} // namespace
