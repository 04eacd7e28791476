// The built program recording frames, in folders that fight back: a file-size limit that stops
// a frame halfway, FIFOs where settings.txt and "c:\output.txt" should be, links where the
// files it writes should be, and SIGTERM in the middle of a frame.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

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

// A link where the run writes a file is never written through: "c:\output.txt" by that name is
// left alone (it is created or emptied, and the link's target is not the saver's), a partial
// frame is made afresh in place of a leftover of its name, and a frame's final name replaces
// whatever stood there. What the links lead to keeps its text, or stays missing.
TEST(HostileFilesRunTest, LinksWhereTheRunWritesAreNeverWrittenThrough) {
    struct Case {
        const char* what;
        const char* link;
        const char* leadsTo; // in the folder "elsewhere"
        bool linkStays;
    } cases[] = {
        {"c:\\output.txt links to a file", "c:\\output.txt", "victim.txt", true},
        {"c:\\output.txt links to nothing", "c:\\output.txt", "missing.txt", true},
        {"a leftover partial frame links to a file", "frames/frame-000003.png.partial",
         "victim.txt", false},
        {"a leftover partial frame links to nothing", "frames/frame-000003.png.partial",
         "missing.txt", false},
        {"the frame's own name links to a file", "frames/frame-000003.png", "victim.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFolder folder;
        fs::create_directory(folder / "frames");
        fs::create_directory(folder / "elsewhere");
        {
            std::ofstream victim(folder / "elsewhere/victim.txt");
            victim << "precious";
        }
        fs::create_symlink(folder.path() / "elsewhere" / c.leadsTo, folder / c.link);
        SaverProgram saver(
            folder.path().string(),
            {"--record", "frames", "--frames", "3", "--every", "3", "--size", "64x64"}, false);
        ASSERT_TRUE(saver.started());
        ASSERT_EQ(saver.waitForExit(kRunTimeoutMs), 0) << saver.errors();
        EXPECT_EQ(fs::is_symlink(folder / c.link), c.linkStays);
        EXPECT_EQ(fs::file_size(folder / "elsewhere/victim.txt"), 8u);
        EXPECT_FALSE(fs::exists(folder / "elsewhere/missing.txt"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "frames/frame-000003.png")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "frames/frame-000003.png.partial")));
    }
}

bool holdsAPartialFrame(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".partial") {
            return true;
        }
    }
    return false;
}

// SIGTERM, the normal way to stop a program, while a frame is being written: the run ends as
// SIGTERM ends a program, and the half-written frame goes with it.
TEST(HostileFilesRunTest, SigtermWhileAFrameIsWrittenLeavesNoPartialFrame) {
    RunFolder folder;
    fs::create_directory(folder / "frames");
    SaverProgram saver(
        folder.path().string(),
        {"--record", "frames", "--frames", "100000", "--every", "1", "--size", "1600x1200"}, false);
    ASSERT_TRUE(saver.started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!holdsAPartialFrame(folder / "frames") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(holdsAPartialFrame(folder / "frames")) << "no frame was being written";
    kill(saver.processId(), SIGTERM);
    EXPECT_EQ(saver.waitForExit(kRunTimeoutMs), 128 + SIGTERM) << saver.errors();
    expectNoSanitizerReport(saver.errors());
    EXPECT_FALSE(holdsAPartialFrame(folder / "frames"));
}

} // namespace
