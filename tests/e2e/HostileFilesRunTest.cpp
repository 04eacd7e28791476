// The built program recording frames, in folders that fight back: a file-size limit that stops
// a frame halfway, and FIFOs where settings.txt and "c:\output.txt" should be.

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/e2e/RunFolder.h"
#include "tests/e2e/SaverOutput.h"
#include "tests/e2e/SaverProgram.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunTimeoutMs = 120000;

// The program started with a file-size limit, as `ulimit -f` sets it; the test itself runs on
// without one.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit limit{bytes, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
};

// A frame bigger than the limit: the recording ends with one line and status 1, and no partial
// picture (nor a half-written file of any name) is left in the folder.
TEST(HostileFilesRunTest, AFileSizeLimitEndsTheRecordingWithoutAPartialFrame) {
    RunFolder folder;
    fs::create_directory(folder / "frames");
    int status = -1;
    std::string errors;
    {
        std::unique_ptr<SaverProgram> saver;
        {
            // Frames of 640x480 take some 4 KB; what the program prints stays far below.
            FileSizeLimit limit(2048);
            saver = std::make_unique<SaverProgram>(
                folder.path().string(),
                std::vector<std::string>{"--record", "frames", "--frames", "4", "--every", "2",
                                         "--size", "640x480"},
                false);
        }
        ASSERT_TRUE(saver->started());
        status = saver->waitForExit(kRunTimeoutMs);
        errors = saver->errors();
    }
    EXPECT_EQ(status, 1) << errors;
    expectNoSanitizerReport(errors);
    EXPECT_EQ(lineCount(errors), 1) << errors;
    EXPECT_NE(errors.find("cannot write"), std::string::npos) << errors;
    EXPECT_TRUE(fs::is_empty(folder / "frames"));
}

// A FIFO is no settings file and no trace file: the run neither waits on them nor touches them,
// and uses the defaults.
TEST(HostileFilesRunTest, FifosInPlaceOfTheSettingsAndTraceFilesAreLeftAlone) {
    RunFolder folder;
    ASSERT_EQ(mkfifo((folder / "settings.txt").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((folder / "c:\\output.txt").c_str(), 0644), 0);
    SaverProgram saver(folder.path().string(),
                       {"--record", "frames", "--frames", "3", "--every", "3", "--size", "64x64"},
                       false);
    ASSERT_TRUE(saver.started());
    ASSERT_EQ(saver.waitForExit(kRunTimeoutMs), 0) << saver.errors();
    expectNoSanitizerReport(saver.errors());
    EXPECT_EQ(energyLines(saver.output()), 10) << saver.output();
    EXPECT_TRUE(fs::is_fifo(folder / "settings.txt"));
    EXPECT_TRUE(fs::is_fifo(folder / "c:\\output.txt"));
    EXPECT_TRUE(fs::exists(folder / "frames/frame-000003.png"));
}

} // namespace
