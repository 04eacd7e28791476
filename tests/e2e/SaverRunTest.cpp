// The built program as a user runs it: in a window on the X server, and recording frames with no
// display at all. Each run is in a fresh folder without a settings file. The program's calendar
// clock stands still (orbitalis_fixed_clock), so every run draws the same planet system.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/Picture.h"
#include "tests/e2e/RunFolder.h"
#include "tests/e2e/SaverOutput.h"
#include "tests/e2e/SaverProgram.h"
#include "tests/e2e/SystemLook.h"
#include "tests/support/CommandOutput.h"

namespace {

namespace fs = std::filesystem;

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where the process's window of that title is, once it exists; width 0 when none came.
Geometry findWindow(pid_t process, const std::string& title) {
    std::string id =
        commandOutput("timeout 20 xdotool search --sync --onlyvisible --pid " +
                      std::to_string(process) + " --name '^" + title + "$' | tail -n 1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) {
        id.pop_back();
    }
    if (id.empty()) {
        return {};
    }
    std::map<std::string, int> values;
    std::istringstream lines(commandOutput("xdotool getwindowgeometry --shell " + id));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        }
    }
    return Geometry{values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

// The fixed clock's system shows, recorded at 1280 x 1024, about 600 star pixels, 2700 lit
// around, 800 bluish and 1000 greenish, and in the test's window about half that. The thresholds
// stay well below, so that the device's rounding or a frame more or less does not matter.
void expectTheSystem(const SystemLook& look) {
    EXPECT_GE(look.starPixels, 30) << look.describe();
    EXPECT_GE(look.litAround, 300) << look.describe();
    EXPECT_GE(look.bluishAround, 30) << look.describe();
    EXPECT_GE(look.greenishAround, 30) << look.describe();
}

bool looksLikeTheSystem(const SystemLook& look) {
    return look.starPixels >= 30 && look.litAround >= 300 && look.bluishAround >= 30 &&
           look.greenishAround >= 30;
}

TEST(SaverRecordTest, WithoutADisplayTheFramesShowTheStarAndItsPlanets) {
    RunFolder folder;
    SaverProgram saver(folder.path().string(),
                       {"--record", "frames", "--frames", "30", "--every", "15"}, false,
                       ORBITALIS_FIXED_CLOCK_PATH);
    ASSERT_TRUE(saver.started());
    ASSERT_EQ(saver.waitForExit(180000), 0) << saver.errors();
    expectNoSanitizerReport(saver.errors());
    EXPECT_EQ(energyLines(saver.output()), 10) << saver.output();

    Picture frame;
    ASSERT_TRUE(frame.readPng(folder / "frames/frame-000030.png"));
    ASSERT_EQ(frame.width(), 1280);
    ASSERT_EQ(frame.height(), 1024);
    expectTheSystem(lookAtSystem(frame, 0, 0, frame.width(), frame.height()));
    EXPECT_TRUE(fs::exists(folder / "frames/frame-000015.png"));

    // The trace file is made, empty, in the current folder; no settings file is written.
    EXPECT_TRUE(fs::exists(folder / "c:\\output.txt"));
    EXPECT_EQ(fs::file_size(folder / "c:\\output.txt"), 0u);
    EXPECT_FALSE(fs::exists(folder / "settings.txt"));
}

TEST(SaverWindowTest, AWindowShowsTheStarAtItsCentreAndThePlanetsAroundIt) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "no DISPLAY: the window tests run under scripts/test.sh (xvfb-run)";
    }
    if (std::system("command -v xdotool >/dev/null && command -v xwd >/dev/null") != 0) {
        GTEST_SKIP() << "xdotool and xwd are needed";
    }
    RunFolder folder;
    SaverProgram saver(folder.path().string(), {"--window"}, true, ORBITALIS_FIXED_CLOCK_PATH);
    ASSERT_TRUE(saver.started());
    const Geometry window = findWindow(saver.processId(), "Orbitalis");
    ASSERT_GT(window.width, 0) << saver.errors();
    ASSERT_GT(window.height, 0);

    // The first frames come within a second, a slow (sanitizer) build's later.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    SystemLook look;
    do {
        Picture screen;
        ASSERT_TRUE(screen.takeScreenshot());
        look = lookAtSystem(screen, window.x, window.y, window.width, window.height);
        if (looksLikeTheSystem(look)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < deadline);
    SCOPED_TRACE("window at " + std::to_string(window.x) + "," + std::to_string(window.y) + " " +
                 std::to_string(window.width) + "x" + std::to_string(window.height));
    expectTheSystem(look);
    EXPECT_TRUE(saver.running()) << "the saver ended by itself: " << saver.errors();

    saver.stop();
    expectNoSanitizerReport(saver.errors());
    EXPECT_EQ(energyLines(saver.output()), 10) << saver.output();
    EXPECT_TRUE(fs::exists(folder / "c:\\output.txt"));
    EXPECT_FALSE(fs::exists(folder / "settings.txt"));
}

} // namespace
