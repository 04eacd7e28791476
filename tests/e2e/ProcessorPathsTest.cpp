// The saver's frames are the same whichever of the device's loops the processor runs: ticks of
// the application drawn as on this processor and as on processors without some of its
// extensions, compared pixel for pixel (by hash).

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "tests/e2e/RunFolder.h"
#include "tests/e2e/SaverOutput.h"
#include "tests/e2e/SaverProgram.h"

namespace {

std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Frames 80, 160 and 240 (the trails and particle rings fill in the first 200) at the largest
// settings the dialog allows: every body pulls every other, a hundred lights, the most trails
// and particles. Every run names what it takes away, so that a run of the suite that takes
// extensions away does not change the first one.
std::string frameHashes(const std::string& without) {
    RunFolder folder;
    std::ofstream(folder / "settings.txt") << "100 2000 0.1 20 1000 1 1\n";
    SaverProgram helper(folder.path().string(), {"240", "80"}, false, ORBITALIS_FRAME_HASHES_PATH,
                        {"ORBITALIS_CPU_WITHOUT=" + without});
    EXPECT_TRUE(helper.started());
    EXPECT_EQ(helper.waitForExit(300000), 0) << helper.errors();
    expectNoSanitizerReport(helper.errors());
    return readWhole(folder / "frames.txt");
}

TEST(ProcessorPathsTest, EveryVersionOfTheLoopsDrawsTheSameFrames) {
    const std::string asThisProcessor = frameHashes("");
    ASSERT_EQ(asThisProcessor.substr(0, 3), "80 ") << asThisProcessor;
    ASSERT_EQ(std::count(asThisProcessor.begin(), asThisProcessor.end(), '\n'), 3);
    for (const char* without : {"avx2", "bmi2", "avx512"}) {
        EXPECT_EQ(frameHashes(without), asThisProcessor) << "without " << without;
    }
}

} // namespace
