// The built program when the X server or its window goes away under it: each case on an X
// server of its own, which the test kills, or whose window it destroys, while the program draws.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/DisplayProxy.h"
#include "tests/e2e/PrivateXServer.h"
#include "tests/e2e/RunFolder.h"
#include "tests/e2e/SaverOutput.h"
#include "tests/e2e/SaverProgram.h"
#include "tests/e2e/ScopedVariable.h"
#include "tests/support/CommandOutput.h"

// Xlib's macros (None, Status, ...) would break GoogleTest's headers: it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStartTimeoutMs = 60000; // a sanitizer build starts slowly
constexpr int kEndTimeoutMs = 10000;

bool pollUntil(int timeoutMs, const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// Whether anything but black has been drawn into the window.
bool showsSomething(Display* x, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, window, &attributes) == 0) {
        return false;
    }
    XImage* image = XGetImage(x, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    bool drawn = false;
    for (int y = 0; y < attributes.height && !drawn; y += 2) {
        for (int px = 0; px < attributes.width && !drawn; px += 2) {
            drawn = XGetPixel(image, px, y) != 0;
        }
    }
    XDestroyImage(image);
    return drawn;
}

// Whether a window other than `except` is shown on the screen.
bool showsATopLevelWindow(Display* x, Window except) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) {
        return false;
    }
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes{};
        shown = children[i] != except && XGetWindowAttributes(x, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return shown;
}

// A mode, and what shows that it is running: drawing in the host window, drawing on the root
// window, or a window of its own.
enum class Shows { InHost, OnRoot, OwnWindow };

struct Mode {
    std::vector<std::string> args; // "HOST" stands for the host window's id
    Shows shows;
};

std::vector<std::string> withHost(const std::vector<std::string>& args, Window host) {
    std::vector<std::string> out;
    for (const std::string& a : args) {
        out.push_back(a == "HOST" ? std::to_string(host) : a);
    }
    return out;
}

std::string describe(const Mode& mode) {
    std::string text;
    for (const std::string& a : mode.args) {
        text += (text.empty() ? "" : " ") + a;
    }
    return text;
}

// A host window for the modes that draw in someone else's window, as a preview pane is.
Window makeHost(Display* x) {
    Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), 20, 20, 160, 120, 0, 0, 0);
    XMapWindow(x, host);
    XSync(x, False);
    return host;
}

bool waitUntilRunning(Display* x, const Mode& mode, Window host) {
    return pollUntil(kStartTimeoutMs, [&] {
        switch (mode.shows) {
        case Shows::InHost:
            return showsSomething(x, host);
        case Shows::OnRoot:
            return showsSomething(x, DefaultRootWindow(x));
        case Shows::OwnWindow:
            return showsATopLevelWindow(x, host);
        }
        return false;
    });
}

// How a program ends that has lost its X server: status 1 and one line saying so.
void expectEndedByTheLostConnection(int status, const std::string& errors) {
    EXPECT_EQ(status, 1) << errors;
    expectNoSanitizerReport(errors);
    EXPECT_EQ(lineCount(errors), 1) << errors;
    EXPECT_NE(errors.find("lost the connection to the X server"), std::string::npos) << errors;
}

// The X server dies under every mode: each ends, soon, with one line saying so and status 1,
// whether the server went down in order (SIGTERM) or at once (SIGKILL).
TEST(XServerLossTest, LosingTheXServerEndsEveryModeWithOneLineAndStatusOne) {
    struct Case {
        Mode mode;
        int signal;
    } cases[] = {
        {{{"--window"}, Shows::OwnWindow}, SIGKILL},
        {{{"--window"}, Shows::OwnWindow}, SIGTERM},
        {{{"/s"}, Shows::OwnWindow}, SIGKILL},
        {{{"/c"}, Shows::OwnWindow}, SIGKILL},
        {{{"/p", "HOST"}, Shows::InHost}, SIGKILL},
        {{{"-window-id", "HOST"}, Shows::InHost}, SIGTERM},
        {{{"-root"}, Shows::OnRoot}, SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.mode) +
                     (c.signal == SIGKILL ? ", server killed" : ", server ended"));
        PrivateXServer server;
        ASSERT_TRUE(server.started()) << "Xvfb did not start";
        ScopedVariable display("DISPLAY", server.display());
        Display* x = XOpenDisplay(server.display().c_str());
        ASSERT_NE(x, nullptr);
        const Window host = makeHost(x);

        RunFolder folder;
        SaverProgram saver(folder.path().string(), withHost(c.mode.args, host), true);
        ASSERT_TRUE(saver.started());
        const bool running = waitUntilRunning(x, c.mode, host);
        // The test's own connection goes before the server does; the host window stays, or its
        // end (not the server's) would end the mode.
        XSetCloseDownMode(x, RetainPermanent);
        XCloseDisplay(x);
        ASSERT_TRUE(running) << saver.errors();

        server.kill(c.signal);
        const auto lost = Clock::now();
        const int status = saver.waitForExit(kEndTimeoutMs);
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lost).count();
        ASSERT_NE(status, -1) << "still running " << kEndTimeoutMs << " ms after the server ended";
        expectEndedByTheLostConnection(status, saver.errors());
        EXPECT_LT(tookMs, 5000) << "ended only " << tookMs << " ms after the server";
    }
}

// The server stops taking what the program sends while it draws, so that the program meets the
// lost connection in a write, as it does when the server dies between two of its requests: it
// still ends with one line saying so and status 1, not killed by the write's signal.
TEST(XServerLossTest, AWriteTheXServerNoLongerTakesEndsWithOneLineAndStatusOne) {
    const Mode modes[] = {
        {{"--window"}, Shows::OwnWindow},
        {{"/p", "HOST"}, Shows::InHost},
        {{"-root"}, Shows::OnRoot},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(describe(mode));
        PrivateXServer server;
        ASSERT_TRUE(server.started()) << "Xvfb did not start";
        DisplayProxy proxy(server.display());
        ASSERT_TRUE(proxy.started()) << "no free display number for the proxy";
        ScopedVariable display("DISPLAY", proxy.display());
        Display* x = XOpenDisplay(server.display().c_str());
        ASSERT_NE(x, nullptr);
        const Window host = makeHost(x);

        RunFolder folder;
        SaverProgram saver(folder.path().string(), withHost(mode.args, host), true);
        ASSERT_TRUE(saver.started());
        const bool running = waitUntilRunning(x, mode, host);
        ASSERT_TRUE(running) << saver.errors();
        ASSERT_GT(proxy.connections(), 0) << "the program did not draw through the proxy";

        proxy.cut();
        const int status = saver.waitForExit(kEndTimeoutMs);
        ASSERT_NE(status, -1) << "still running " << kEndTimeoutMs << " ms after the cut";
        expectEndedByTheLostConnection(status, saver.errors());
        XCloseDisplay(x);
    }
}

// The window a mode draws in is destroyed under it: by its owner (the host of /p and
// --window-id, the daemon's window under --root) or, for a window of the saver's own, by another
// client (xdotool windowclose). The mode ends as a close would: status 0, nothing printed, and
// the dialog saves nothing. Several rounds, as what goes wrong depends on where the saver was.
TEST(XServerLossTest, DestroyingTheWindowAModeDrawsInEndsItQuietly) {
    if (std::system("command -v xdotool >/dev/null") != 0) {
        GTEST_SKIP() << "xdotool is needed";
    }
    PrivateXServer server;
    ASSERT_TRUE(server.started()) << "Xvfb did not start";
    ScopedVariable display("DISPLAY", server.display());
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    struct Case {
        Mode mode;
        int rounds;
    };
    // "--root" draws in the window xscreensaver names in XSCREENSAVER_WINDOW: here the host.
    const Case cases[] = {
        {{{"/p", "HOST"}, Shows::InHost}, 4}, {{{"-window-id", "HOST"}, Shows::InHost}, 4},
        {{{"--root"}, Shows::InHost}, 4},     {{{"--window"}, Shows::OwnWindow}, 2},
        {{{"/c"}, Shows::OwnWindow}, 2},      {{{"/s"}, Shows::OwnWindow}, 2},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE(describe(c.mode) + ", round " + std::to_string(round));
            const Window host = makeHost(x);
            RunFolder folder;
            ScopedVariable hostVariable("XSCREENSAVER_WINDOW", std::to_string(host));
            SaverProgram saver(folder.path().string(), withHost(c.mode.args, host), true);
            ASSERT_TRUE(saver.started());
            ASSERT_TRUE(waitUntilRunning(x, c.mode, host)) << saver.errors();

            if (c.mode.shows == Shows::OwnWindow) {
                const std::string own =
                    commandOutput("timeout 20 xdotool search --sync --pid " +
                                  std::to_string(saver.processId()) + " | head -n 1");
                ASSERT_FALSE(own.empty()) << "no window of the saver's found";
                ASSERT_EQ(std::system(("xdotool windowclose " + own).c_str()), 0);
            }
            // The host goes in every case: under the modes of their own window, after theirs.
            XDestroyWindow(x, host);
            XSync(x, False);
            EXPECT_EQ(saver.waitForExit(kEndTimeoutMs), 0) << saver.errors();
            expectNoSanitizerReport(saver.errors());
            EXPECT_EQ(saver.errors(), "");
            EXPECT_FALSE(std::filesystem::exists(folder / "settings.txt"));
        }
    }
    XCloseDisplay(x);
}

} // namespace
