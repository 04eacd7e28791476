// settings.txt against what a shared or careless folder holds: something other than a file by
// that name, a folder that takes no new file, a write that fails halfway, and two writers at
// once. Each case runs in a child process with a deadline, so that a read or write that blocks
// shows as a failure rather than a hung test; the unprivileged cases drop root's rights there.

#include "settings/Settings.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/ScopedWorkingDirectory.h"
#include "tests/support/SettingsRecord.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr int kTimedOut = -1;

struct ChildOptions {
    bool asNobody = false;
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// Runs `body` in a child process; its exit code, or kTimedOut when it had not ended within the
// deadline (it is killed then). The body's own result is its exit code: 0 for success.
int inChild(const std::function<int()>& body, ChildOptions options = {}, int deadlineMs = 10000) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (options.asNobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(100);
        }
        if (options.fileSizeLimit != RLIM_INFINITY) {
            // A full disk, as a write sees it: the write fails rather than the process dying.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        _exit(body());
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return kTimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::set<std::string> folderEntries() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

const Settings kWritten = settingsRecord(100, 2000, 1.5f, 19.5f, 1000, 999, 1);

class HostileSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Open to an unprivileged child, which must find its way into the folder.
        fs::permissions(directory.path(), fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec);
    }

    ScopedWorkingDirectory directory;
};

// Something other than a regular file by the name: the reader takes it as absent (defaults
// apply), the writer leaves it alone, and neither waits on it.
TEST_F(HostileSettingsFile, ANameThatIsNoRegularFileIsAbsentToReadAndLeftAloneByWrite) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> stillThere;
    } cases[] = {
        {"a FIFO", [] { ASSERT_EQ(mkfifo("settings.txt", 0644), 0); },
         [] { return fs::is_fifo("settings.txt"); }},
        {"a directory", [] { fs::create_directory("settings.txt"); },
         [] { return fs::is_directory("settings.txt"); }},
        {"a link to an endless device", [] { fs::create_symlink("/dev/zero", "settings.txt"); },
         [] { return fs::is_symlink("settings.txt") && fs::is_character_file("settings.txt"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(inChild([] {
                      Settings s = settingsRecord(-7, -7, -7.5f, -7.5f, -7, -7, -7);
                      const bool found = readSettings(s);
                      return !found && s.planetCount == -7 && s.maxStartDistance == -7.5f ? 0 : 1;
                  }),
                  0);
        EXPECT_EQ(inChild([] {
                      writeSettings(kWritten);
                      return 0;
                  }),
                  0);
        EXPECT_TRUE(c.stillThere());
        EXPECT_EQ(folderEntries(), std::set<std::string>{"settings.txt"}) << "a file was left";
        fs::remove_all("settings.txt");
    }
}

// Where no file of the writer's own can be made, or its write fails, settings.txt keeps every
// byte it had: it is never rewritten in place.
TEST_F(HostileSettingsFile, WhenTheNewTextCannotBeStagedTheOldFileStaysExactlyAsItWas) {
    const std::string old = "5 500 2 4 50 5 1";
    struct Case {
        const char* what;
        ChildOptions options;
        std::function<void()> prepare;
    } cases[] = {
        {"the folder is read-only to the user",
         {true, RLIM_INFINITY},
         [this] {
             fs::permissions("settings.txt", fs::perms::all);
             fs::permissions(directory.path(), fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         }},
        {"a directory stands at the name beside it and the disk is full",
         {false, 4},
         [] { fs::create_directory("settings.txt.new"); }},
        {"the disk is full", {false, 4}, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkingDirectory::writeFile("settings.txt", old);
        const std::set<std::string> before = [&] {
            c.prepare();
            return folderEntries();
        }();
        const int result = inChild(
            [] {
                writeSettings(kWritten);
                return 0;
            },
            c.options);
        ASSERT_NE(result, 100) << "could not drop root's rights";
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), old);
        EXPECT_EQ(folderEntries(), before) << "a staging file was left behind";
        fs::permissions(directory.path(), fs::perms::owner_all | fs::perms::group_all |
                                              fs::perms::others_read | fs::perms::others_exec);
        fs::remove_all("settings.txt.new");
    }
}

// Two writers press Ok at the same moment, over and over, while a reader reads: every read finds
// one writer's whole text, never a mix of the two and never an empty file.
TEST_F(HostileSettingsFile, TwoWritersAtOnceNeverTearTheFileForAReader) {
    const Settings first = settingsRecord(10, 1000, 1.0f, 20.0f, 100, 1, 0);
    const Settings second = settingsRecord(7, 55, 2.5f, 9.0f, 300, 20, 1);
    writeSettings(first);
    const std::string firstText = ScopedWorkingDirectory::readFile("settings.txt");
    writeSettings(second);
    const std::string secondText = ScopedWorkingDirectory::readFile("settings.txt");

    constexpr int kRounds = 300;
    auto writer = [](const Settings& settings) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            for (int round = 0; round < kRounds; ++round) {
                writeSettings(settings);
            }
            _exit(0);
        }
        return child;
    };
    const pid_t writers[] = {writer(first), writer(second)};
    int reads = 0;
    int torn = 0;
    std::string example;
    int ended = 0;
    while (ended < 2) {
        const std::string text = ScopedWorkingDirectory::readFile("settings.txt");
        ++reads;
        if (text != firstText && text != secondText) {
            ++torn;
            example = text;
        }
        ended = 0;
        for (pid_t w : writers) {
            int status = 0;
            ended += waitpid(w, &status, WNOHANG) != 0 ? 1 : 0;
        }
    }
    for (pid_t w : writers) {
        waitpid(w, nullptr, 0);
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads, e.g. \"" << example << "\"";
    const std::string last = ScopedWorkingDirectory::readFile("settings.txt");
    EXPECT_TRUE(last == firstText || last == secondText) << last;
    EXPECT_EQ(folderEntries(), std::set<std::string>{"settings.txt"});
}

} // namespace
