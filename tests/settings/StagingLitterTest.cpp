// A save killed between staging its text and putting it in place leaves its staging file
// behind. The next save clears such files, but never one that a save in progress still holds.

#include <csignal>
#include <set>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "settings/posix/StagedFile.h"
#include "tests/settings/ChildProcess.h"
#include "tests/support/ScopedWorkingDirectory.h"
#include "tests/support/SettingsRecord.h"

namespace {

// A save in a process of its own that stages its text, then stops before the rename until it
// is killed. Its staging file's name.
struct StoppedSave {
    pid_t process = -1;
    std::string staged;
};

StoppedSave stopInTheMiddleOfASave() {
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    StoppedSave save;
    save.process = startChild([&] {
        close(channel[0]);
        StagedFile staged("settings.txt");
        const std::string& name = staged.path();
        if (!staged.made() || write(staged.descriptor(), "1 2 3", 5) != 5 ||
            write(channel[1], name.data(), name.size()) != static_cast<ssize_t>(name.size())) {
            return 1;
        }
        close(channel[1]);
        pause();
        return 0;
    });
    close(channel[1]);
    char name[256];
    const ssize_t length = read(channel[0], name, sizeof name);
    close(channel[0]);
    if (length > 0) {
        save.staged.assign(name, static_cast<std::size_t>(length));
    }
    return save;
}

void kill(const StoppedSave& save) {
    ::kill(save.process, SIGKILL);
    waitForChild(save.process);
}

TEST(StagingLitterTest, ASaveClearsTheStagingFilesOfKilledSavesButNotOfOnesInProgress) {
    ScopedWorkingDirectory directory;
    const StoppedSave killed = stopInTheMiddleOfASave();
    const StoppedSave inProgress = stopInTheMiddleOfASave();
    ASSERT_FALSE(killed.staged.empty());
    ASSERT_FALSE(inProgress.staged.empty());
    kill(killed);
    ASSERT_EQ(ScopedWorkingDirectory::entries(),
              (std::set<std::string>{killed.staged, inProgress.staged}));

    writeSettings(settingsRecord(10, 1000, 1.0f, 20.0f, 100, 1, 0));
    EXPECT_EQ(ScopedWorkingDirectory::entries(),
              (std::set<std::string>{"settings.txt", inProgress.staged}));

    kill(inProgress);
    writeSettings(settingsRecord(10, 1000, 1.0f, 20.0f, 100, 1, 0));
    EXPECT_EQ(ScopedWorkingDirectory::entries(), std::set<std::string>{"settings.txt"});
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), "10 1000 1 20 100 1 0");
}

} // namespace
