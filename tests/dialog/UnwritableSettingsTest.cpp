// Ok when settings.txt cannot be written: the old file stays as it was and the dialog still
// closes. The dialog runs in a child process without root's right to write anywhere, so that
// file permissions hold even when the tests run as root.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "resources/ConfigureDialogIds.h"
#include "tests/dialog/DialogSession.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Opens the dialog in a child process, moves a trackbar and presses Ok. Returns the child's
// exit code: 0 when the dialog ended with 0, 1 when it did not end, 2 when privileges could not
// be dropped; anything else is a crash.
int pressOkInChild() {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(2);
        }
        int code = 1;
        {
            DialogSession session;
            session.dragThumb(IDC_PLANET_COUNT_TRACKBAR, 40);
            session.click(IDC_OK_BUTTON);
            if (session.ended() && session.result() == 0) {
                code = 0;
            }
        }
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

class UnwritableSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Open to the unprivileged child, which must find its way into the directory.
        fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_exec |
                                            fs::perms::others_exec | fs::perms::group_read |
                                            fs::perms::others_read);
    }

    ScratchDirectory scratch;
};

TEST_F(UnwritableSettingsTest, AReadOnlyFileIsLeftAsItWasAndTheDialogCloses) {
    writeSettingsText("7 500 2.5 9 300 20 1");
    fs::permissions("settings.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(pressOkInChild(), 0);
    EXPECT_EQ(readSettingsText(), "7 500 2.5 9 300 20 1");
}

TEST_F(UnwritableSettingsTest, InAReadOnlyFolderNoFileAppearsAndTheDialogCloses) {
    fs::permissions(scratch.path(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(pressOkInChild(), 0);
    EXPECT_FALSE(fs::exists("settings.txt"));
}

} // namespace
