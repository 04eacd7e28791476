// A long headless run at the largest settings the dialog allows, gravitation between planets on:
// it ends by itself, with no crash and no sanitizer report, in memory that stays as it was after
// the first ticks.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/RunFolder.h"
#include "tests/e2e/SaverOutput.h"
#include "tests/e2e/SaverProgram.h"

namespace {

namespace fs = std::filesystem;

#ifdef ORBITALIS_SANITIZED
// The sanitizer build is many times slower: a shorter run, and its memory is not judged (the
// sanitizer holds freed memory back on purpose).
constexpr int longRunTicks = 300;
constexpr int longRunMarkEvery = 50;
constexpr bool judgeMemory = false;
#else
constexpr int longRunTicks = 10000;
constexpr int longRunMarkEvery = 1000;
constexpr bool judgeMemory = true;
#endif

TEST(SaverLongRunTest, TheLargestSettingsRunLongInSteadyMemory) {
    RunFolder folder;
    std::ofstream(folder / "settings.txt") << "100 2000 0.1 20 1000 1 1";
    SaverProgram saver(folder.path().string(),
                       {"--record", "frames", "--frames", std::to_string(longRunTicks), "--every",
                        std::to_string(longRunMarkEvery), "--size", "1280x1024"},
                       false);
    ASSERT_TRUE(saver.started());

    // Resident memory each time another written frame shows how far the run has come.
    std::vector<long> residentAtMark;
    int nextMark = longRunMarkEvery;
    while (saver.running()) {
        char name[32];
        std::snprintf(name, sizeof name, "frames/frame-%06d.png", nextMark);
        if (fs::exists(folder / name)) {
            const long resident = saver.residentKiB();
            if (resident > 0) {
                residentAtMark.push_back(resident);
            }
            nextMark += longRunMarkEvery;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(saver.waitForExit(0), 0) << saver.errors();
    expectNoSanitizerReport(saver.errors());
    EXPECT_EQ(energyLines(saver.output()), 100);
    char last[32];
    std::snprintf(last, sizeof last, "frames/frame-%06d.png", longRunTicks);
    EXPECT_TRUE(fs::exists(folder / last));

    std::string samples;
    for (long kib : residentAtMark) {
        samples += std::to_string(kib) + " ";
    }
    std::printf("resident KiB at each mark: %s; peak %ld KiB\n", samples.c_str(), saver.peakKiB());
    ASSERT_GE(residentAtMark.size(), 3u) << samples;
    if (judgeMemory) {
        // After the first ticks nothing is allocated per tick: later marks stay within a small
        // margin of the first (the frame writer's buffers come and go).
        for (std::size_t i = 1; i < residentAtMark.size(); ++i) {
            EXPECT_LE(residentAtMark[i], residentAtMark[0] + 4096) << samples;
        }
    }
}

} // namespace
