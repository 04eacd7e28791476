// The screen saver library on a real X server with real input (xdotool): full screen, inside a
// foreign window, the configuration dialog and the message box. Skipped without a display.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Status, ...) would break GoogleTest's headers: it comes last.
#include <X11/Xlib.h>

#include "tests/platform/display/SaverProcess.h"
#include "tests/platform/display/Screenshot.h"
#include "tests/support/CommandOutput.h"

namespace {
constexpr int startTimeout = 15000;
constexpr int endTimeout = 15000;

void xdotool(const std::string& arguments) {
    std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the window with this title is, once it exists.
Geometry findWindow(const std::string& title, std::string& id) {
    id = commandOutput("timeout 10 xdotool search --sync --name '" + title + "' | head -n 1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    std::map<std::string, int> values;
    std::string shell = commandOutput("xdotool getwindowgeometry --shell " + id);
    std::size_t at = 0;
    while (at < shell.size()) {
        std::size_t end = shell.find('\n', at);
        std::string line = shell.substr(at, end - at);
        std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        at = end == std::string::npos ? shell.size() : end + 1;
    }
    return Geometry{values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

class XvfbSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no DISPLAY: the window tests run under scripts/test.sh (xvfb-run)";
        if (std::system("command -v xdotool >/dev/null && command -v xwd >/dev/null") != 0)
            GTEST_SKIP() << "xdotool and xwd are needed";
        x = XOpenDisplay(nullptr);
        if (x == nullptr)
            GTEST_SKIP() << "cannot open the X display";
        xdotool("mousemove 5 5");
    }
    void TearDown() override {
        if (x != nullptr)
            XCloseDisplay(x);
    }
    Display* x = nullptr;
};

TEST_F(XvfbSaverTest, FullScreenShowsFramesAndEndsOnAKeyPress) {
    SaverProcess saver({"/s"});
    ASSERT_TRUE(saver.waitForLine("RUNNING", startTimeout)) << saver.transcript();
    pause(300);
    Screenshot shot;
    ASSERT_TRUE(shot.take());
    EXPECT_GT(shot.distinctColours(0, 0, shot.width(), shot.height()), 100);
    EXPECT_EQ(saver.waitForExit(300), -1) << "ended before any input";
    xdotool("key a");
    EXPECT_EQ(saver.waitForExit(endTimeout), 0) << saver.transcript();
    EXPECT_EQ(saver.lines().back(), "DESTROY");
}

TEST_F(XvfbSaverTest, FullScreenEndsOnAMouseMoveButNotOnJitter) {
    xdotool("mousemove 640 512");
    SaverProcess saver({"-S"});
    ASSERT_TRUE(saver.waitForLine("RUNNING", startTimeout)) << saver.transcript();
    xdotool("mousemove 641 513");
    xdotool("mousemove 642 514");
    EXPECT_EQ(saver.waitForExit(700), -1) << "ended on a move of two pixels";
    xdotool("mousemove 900 800");
    EXPECT_EQ(saver.waitForExit(endTimeout), 0) << saver.transcript();
    EXPECT_EQ(saver.lines().back(), "DESTROY");
}

TEST_F(XvfbSaverTest, PreviewRunsInsideAForeignWindowIgnoresInputAndFollowsItsSize) {
    Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), 60, 40, 320, 240, 0, 0, 0);
    XStoreName(x, host, "Preview host");
    XMapWindow(x, host);
    XSync(x, False);
    SaverProcess saver({"/p", std::to_string(host)});
    ASSERT_TRUE(saver.waitForLine("RUNNING", startTimeout)) << saver.transcript();
    EXPECT_TRUE(saver.waitForLine("SIZE 320 240", 1000)) << saver.transcript();
    // Away from the screen's top left, the saver's screen number is not the first screen's.
    ASSERT_FALSE(saver.lines().empty());
    EXPECT_EQ(saver.lines().front().rfind("SCREEN ", 0), 0u) << saver.transcript();
    EXPECT_NE(saver.lines().front(), "SCREEN 0") << saver.transcript();
    xdotool("mousemove 100 100 click 1 mousemove 300 200 key a key Escape");
    EXPECT_EQ(saver.waitForExit(800), -1) << "a preview ended on input";
    Screenshot shot;
    ASSERT_TRUE(shot.take());
    EXPECT_GT(shot.distinctColours(60, 40, 320, 240), 50);
    EXPECT_EQ(shot.distinctColours(400, 300, 200, 200), 1) << "drew outside its window";

    XResizeWindow(x, host, 400, 300);
    XSync(x, False);
    EXPECT_TRUE(saver.waitForLine("SIZE 400 300", 5000)) << saver.transcript();

    // When its window goes away, the saver ends on its own.
    XDestroyWindow(x, host);
    XSync(x, False);
    EXPECT_EQ(saver.waitForExit(endTimeout), 0) << saver.transcript();
}

TEST_F(XvfbSaverTest, XscreensaverWindowVariableRunsInsideThatWindow) {
    Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 150, 0, 0, 0);
    XMapWindow(x, host);
    XSync(x, False);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", host);
    SaverProcess saver({"-root"}, {std::string("XSCREENSAVER_WINDOW=") + id});
    ASSERT_TRUE(saver.waitForLine("SIZE 200 150", startTimeout)) << saver.transcript();
    // A host's window at the top left of the only screen: the first screen, whose number adds
    // nothing to the seed, so a single screen's system is the clock's alone.
    EXPECT_EQ(saver.lines().front(), "SCREEN 0") << saver.transcript();
    XDestroyWindow(x, host);
    XSync(x, False);
}

TEST_F(XvfbSaverTest, PreviewOfAWindowThatDoesNotExistIsABadHandle) {
    SaverProcess saver({"/p", "0x7ffffff0"});
    EXPECT_EQ(saver.waitForExit(endTimeout), 2);
    // The program heard which screen it was to draw on (the first: no window to ask), and no
    // more: no saver window was made.
    EXPECT_EQ(saver.lines(), std::vector<std::string>{"SCREEN 0"}) << saver.transcript();
}

TEST_F(XvfbSaverTest, DialogAnswersTabSpaceArrowsAndClicks) {
    SaverProcess saver({"/c"});
    ASSERT_TRUE(saver.waitForLine("INIT 0", startTimeout)) << saver.transcript();
    std::string id;
    Geometry dialog = findWindow("Test dialog", id);
    ASSERT_GT(dialog.width, 0);
    // Pixels per dialog unit: the test dialog is 150 x 82 units.
    double ux = dialog.width / 150.0;
    double uy = dialog.height / 82.0;
    auto at = [&](double duX, double duY) {
        return std::to_string(static_cast<int>(dialog.x + duX * ux)) + " " +
               std::to_string(static_cast<int>(dialog.y + duY * uy));
    };

    // The trackbar has the focus first: arrows and Page Down move it.
    xdotool("key Right key Right key Next");
    EXPECT_TRUE(saver.waitForLine("HSCROLL 1 1", 5000)) << saver.transcript();
    EXPECT_TRUE(saver.waitForLine("HSCROLL 1 2", 5000)) << saver.transcript();
    EXPECT_TRUE(saver.waitForLine("HSCROLL 3 4", 5000)) << saver.transcript();
    // Tab to the check box, Space ticks it; Shift+Tab back to the trackbar.
    xdotool("key Tab key space");
    EXPECT_TRUE(saver.waitForLine("CHECK 1", 5000)) << saver.transcript();
    xdotool("key shift+Tab key Left");
    EXPECT_TRUE(saver.waitForLine("HSCROLL 0 3", 5000)) << saver.transcript();
    pause(300);
    Screenshot shot;
    ASSERT_TRUE(shot.take());
    EXPECT_GT(shot.distinctColours(dialog.x, dialog.y, dialog.width, dialog.height), 3);

    // A click on the check box clears it again.
    xdotool("mousemove " + at(7 + 3, 42 + 5) + " click 1");
    EXPECT_TRUE(saver.waitForLine("CHECK 0", 5000)) << saver.transcript();
    // Drag the thumb (at position 3 of 0..10) to the right end of the trackbar.
    int left = static_cast<int>(7 * ux);
    int width = static_cast<int>(130 * ux);
    int thumbX = dialog.x + left + 7 + 3 * (width - 8 - 7) / 10;
    int barY = static_cast<int>(dialog.y + (20 + 7.5) * uy);
    xdotool("mousemove " + std::to_string(thumbX) + " " + std::to_string(barY) +
            " mousedown 1 mousemove " + std::to_string(dialog.x + left + width + 30) + " " +
            std::to_string(barY) + " mouseup 1");
    EXPECT_TRUE(saver.waitForLine("HSCROLL 5 10", 5000)) << saver.transcript();
    EXPECT_TRUE(saver.waitForLine("HSCROLL 4 10", 5000)) << saver.transcript();
    // A notch of the wheel away from the user moves it one line back, toward the user forward.
    xdotool("mousemove " + std::to_string(dialog.x + left + width / 2) + " " +
            std::to_string(barY) + " click 4");
    EXPECT_TRUE(saver.waitForLine("HSCROLL 0 9", 5000)) << saver.transcript();
    xdotool("click 5");
    EXPECT_TRUE(saver.waitForLine("HSCROLL 1 10", 5000)) << saver.transcript();
    // Ok ends the dialog.
    xdotool("mousemove " + at(7 + 25, 60 + 7) + " click 1");
    EXPECT_TRUE(saver.waitForLine("COMMAND 103", 5000)) << saver.transcript();
    EXPECT_EQ(saver.waitForExit(endTimeout), 0) << saver.transcript();
}

TEST_F(XvfbSaverTest, MessageBoxKeepsTicksComingAndClosesOnItsButton) {
    SaverProcess saver({"--window"}, {"TEST_SAVER_MESSAGEBOX=1"});
    ASSERT_TRUE(saver.waitForLine("BOX OPEN", startTimeout)) << saver.transcript();
    EXPECT_TRUE(saver.waitForLine("TICK IN BOX", 5000)) << saver.transcript();
    std::string id;
    Geometry box = findWindow("Error Occurred", id);
    ASSERT_GT(box.width, 0);
    pause(200);
    Screenshot shot;
    ASSERT_TRUE(shot.take());
    EXPECT_GT(shot.distinctColours(box.x, box.y, box.width, box.height), 3);
    // The button sits centred at the bottom of the box.
    xdotool("mousemove " + std::to_string(box.x + box.width / 2) + " " +
            std::to_string(box.y + box.height - box.height / 5) + " click 1");
    EXPECT_TRUE(saver.waitForLine("BOX CLOSED 1", 5000)) << saver.transcript();
    xdotool("key Escape");
    EXPECT_EQ(saver.waitForExit(endTimeout), 0) << saver.transcript();
}
} // namespace
