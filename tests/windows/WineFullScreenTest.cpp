// The Windows build full screen, as Windows runs it, under Wine on an X server of the test's
// own: the picture, its end on a key, and what Wine's Direct3D notes of the saver's calls.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/Picture.h"
#include "tests/e2e/RunFolder.h"
#include "tests/e2e/SystemLook.h"
#include "tests/support/CommandOutput.h"
#include "tests/windows/WineSession.h"

namespace {
using Clock = std::chrono::steady_clock;

// Wine's first start of a Direct3D program in a prefix takes seconds, more on a loaded machine.
constexpr auto kFirstFramePatience = std::chrono::seconds(120);

bool lit(std::uint32_t pixel) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return std::max({r, g, b}) >= 96;
}

// The default system of the fixed clock, drawn full screen at 1280 x 1024 (the same figures the
// Linux build's window tests ask of it).
bool looksLikeTheSystem(const SystemLook& look) {
    return look.starPixels >= 30 && look.litAround >= 300 && look.bluishAround >= 30 &&
           look.greenishAround >= 30;
}

struct Change {
    int litBefore = 0;  // pixels lit in the earlier screen
    int blackAgain = 0; // of those, black in the later one
    int blackLater = 0; // black pixels of the later screen in all
};

Change changeBetween(const Picture& before, const Picture& after) {
    Change change;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            const bool black = after.pixel(x, y) == 0;
            change.blackLater += black ? 1 : 0;
            if (lit(before.pixel(x, y))) {
                ++change.litBefore;
                change.blackAgain += black ? 1 : 0;
            }
        }
    }
    return change;
}

// Wine's warnings and errors that a run shows whatever the program does: Direct3D's set-up of a
// render state to its default (the saver never sets that state), the test prefix's own setting
// of Direct3D's command thread, which Wine announces as an error, Vulkan's loader, where the
// machine has none, and the machine's host name, where it does not resolve (as in many
// containers). Every other warning of Direct3D and every error is the saver's doing.
bool notTheSaversDoing(const std::string& line) {
    return line.find(":warn:d3d:state_debug_monitor ") != std::string::npos ||
           line.find(":err:winediag:wined3d_dll_init Setting multithreaded command stream to 0.") !=
               std::string::npos ||
           line.find(":err:vulkan:wine_vk_init Failed to load libvulkan") != std::string::npos ||
           line.find(":err:winediag:getaddrinfo Failed to resolve your host name IP") !=
               std::string::npos;
}

// The lines of Wine's log on the saver's standard error that name a warning or an error.
std::vector<std::string> warningsAndErrors(const std::string& log) {
    const std::regex noted("^[0-9a-f]+:(warn|err):");
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, noted) && !notTheSaversDoing(line)) {
            found.push_back(line);
        }
    }
    return found;
}

TEST(WineFullScreenTest, DrawsTheSystemOnABlackThatStaysBlackAndEndsOnAKey) {
    WineSession wine(1280, 1024);
    ASSERT_TRUE(wine.ready());
    RunFolder folder;
    // Every warning of Wine's Direct3D and every error of any part of Wine.
    setenv("WINEDEBUG", "warn+d3d,err+all", 1);
    auto saver =
        wine.start({WineSession::built("orbitalis_fixed_clock.scr"), "/s"}, folder.path().string());
    ASSERT_TRUE(saver->started());

    Picture first;
    SystemLook look;
    for (const auto deadline = Clock::now() + kFirstFramePatience; Clock::now() < deadline;) {
        ASSERT_TRUE(first.takeScreenshot());
        look = lookAtSystem(first, 0, 0, first.width(), first.height());
        if (looksLikeTheSystem(look) || !saver->running()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_TRUE(looksLikeTheSystem(look)) << look.describe() << "\n" << saver->errors();

    // The camera circles the star, so what a frame lit is soon black again, where each frame
    // starts from a cleared black; a frame drawn over the last one never turns black again.
    Change change;
    for (const auto deadline = Clock::now() + std::chrono::seconds(20); Clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        Picture later;
        ASSERT_TRUE(later.takeScreenshot());
        change = changeBetween(first, later);
        if (change.blackAgain * 4 >= change.litBefore) {
            break;
        }
    }
    const std::string shown = "of " + std::to_string(change.litBefore) + " lit pixels " +
                              std::to_string(change.blackAgain) + " black again, " +
                              std::to_string(change.blackLater) + " black in all";
    EXPECT_GE(change.blackAgain * 4, change.litBefore) << shown;
    EXPECT_GE(change.blackLater, 1280 * 1024 * 3 / 4) << shown;
    ASSERT_TRUE(saver->running()) << saver->errors();

    commandOutput("xdotool key a");
    EXPECT_EQ(saver->waitForExit(2000), 0) << "the saver did not end within 2 s of a key";

    const std::vector<std::string> noted = warningsAndErrors(saver->errors());
    EXPECT_TRUE(noted.empty()) << noted.size() << " lines, the first: " << noted.front();
}

} // namespace
