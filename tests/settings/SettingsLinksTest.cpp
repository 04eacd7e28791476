// settings.txt and "c:\output.txt" as symbolic links. Ok saves through a link to the file it
// names, which gets the new text while the link stays a link; a link that leads nowhere, or that
// another user put in a shared folder, is left alone. The trace file is created or emptied, so
// a link by its name is never followed at all.

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "settings/RegularFile.h"
#include "settings/Settings.h"
#include "tests/settings/ChildProcess.h"
#include "tests/support/ScopedWorkingDirectory.h"
#include "tests/support/SettingsRecord.h"

namespace {

namespace fs = std::filesystem;

// What elsewhere/real.txt holds before each case acts. It starts with 5 where kNew starts with
// 100, so the planet count alone tells which text was read back.
const std::string kOld = "5 500 2 4 50 5 1";
const std::string kNew = "100 2000 1.5 19.5 1000 999 1";

// The record must stay the one that is written out as kNew, since the cases compare the target
// file with that text.
void saveThroughTheDialogsCall() {
    writeSettings(settingsRecord(100, 2000, 1.5f, 19.5f, 1000, 999, 1));
}

// A refused open gives null and is not an error here, so fclose is skipped. Nothing is written, so
// a followed link would show as an emptied target.
void openTheTraceFile() {
    std::FILE* trace = openRegularForWriting("c:\\output.txt");
    if (trace != nullptr) {
        std::fclose(trace);
    }
}

TEST(SettingsLinksTest, SavesGoThroughLinksToFilesWhileTheTraceFileNeverFollowsOne) {
    struct Case {
        const char* what;
        // Runs in a fresh directory where elsewhere/real.txt already holds kOld; the cases with a
        // dangling link remove that file first.
        std::function<void()> make;
        std::function<void()> act;
        // What the link's target holds afterwards ("" when it must not exist).
        std::string target;
        // False covers both a read that finds the old values and one that finds none.
        bool readsNewValues;
    } cases[] = {
        {"settings.txt links to a file in another folder",
         [] { fs::create_symlink("elsewhere/real.txt", "settings.txt"); },
         saveThroughTheDialogsCall, kNew, true},
        {"settings.txt links through a second link",
         [] {
             // A relative target is resolved from the folder the link is in, so this one means
             // elsewhere/real.txt, not a real.txt beside settings.txt.
             fs::create_symlink("real.txt", "elsewhere/second");
             fs::create_symlink("elsewhere/second", "settings.txt");
         },
         saveThroughTheDialogsCall, kNew, true},
        {"settings.txt links to nothing",
         [] {
             fs::remove("elsewhere/real.txt");
             fs::create_symlink("elsewhere/real.txt", "settings.txt");
         },
         saveThroughTheDialogsCall, "", false},
        {"another user put settings.txt in a shared folder, linking to a file of the saver's",
         [] {
             fs::create_symlink("elsewhere/real.txt", "settings.txt");
             // lchown changes the owner of the link itself, where chown would follow it and give
             // away real.txt. Giving a file to another user needs a privileged process.
             ASSERT_EQ(lchown("settings.txt", kOtherUser, kOtherUser), 0);
             // Mode 01777 is writable by everyone with the sticky bit set, which is what makes the
             // folder a shared one.
             fs::permissions(".", fs::perms(01777));
         },
         saveThroughTheDialogsCall, kOld, false},
        {"settings.txt links to a name in a shared folder where another user put a link",
         [] {
             fs::create_symlink("real.txt", "elsewhere/second");
             ASSERT_EQ(lchown("elsewhere/second", kOtherUser, kOtherUser), 0);
             fs::permissions("elsewhere", fs::perms(01777));
             fs::create_symlink("elsewhere/second", "settings.txt");
         },
         saveThroughTheDialogsCall, kOld, false},
        {"settings.txt links into a folder that another user's link in a shared folder names",
         [] {
             fs::create_directory("shared");
             // Resolved from inside shared, hence the step up. Here the foreign link is a folder
             // in the middle of the path, not its last name.
             fs::create_directory_symlink("../elsewhere", "shared/folder");
             ASSERT_EQ(lchown("shared/folder", kOtherUser, kOtherUser), 0);
             fs::permissions("shared", fs::perms(01777));
             fs::create_symlink("shared/folder/real.txt", "settings.txt");
         },
         saveThroughTheDialogsCall, kOld, false},
        {"c:\\output.txt links to a file",
         [] { fs::create_symlink("elsewhere/real.txt", "c:\\output.txt"); }, openTheTraceFile, kOld,
         false},
        {"c:\\output.txt links to nothing",
         [] {
             fs::remove("elsewhere/real.txt");
             fs::create_symlink("elsewhere/real.txt", "c:\\output.txt");
         },
         openTheTraceFile, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own directory, so no link, owner or mode carries over to the next.
        ScopedWorkingDirectory directory;
        fs::create_directory("elsewhere");
        ScopedWorkingDirectory::writeFile("elsewhere/real.txt", kOld);
        c.make();
        // Each case makes just one of the two names, so if settings.txt is no link the trace
        // file's name is.
        const std::string linkName =
            fs::is_symlink("settings.txt") ? "settings.txt" : "c:\\output.txt";
        // Taken after the links are made and before the call, so any difference later is a file
        // the call left or removed.
        const auto here = ScopedWorkingDirectory::entries();
        const auto elsewhere = ScopedWorkingDirectory::entries("elsewhere");

        c.act();

        EXPECT_TRUE(fs::is_symlink(linkName)) << "the link was replaced";
        if (c.target.empty()) {
            EXPECT_FALSE(fs::exists("elsewhere/real.txt")) << "a file was made through the link";
        } else {
            EXPECT_EQ(ScopedWorkingDirectory::readFile("elsewhere/real.txt"), c.target);
        }
        EXPECT_EQ(ScopedWorkingDirectory::entries(), here) << "a file was left";
        EXPECT_EQ(ScopedWorkingDirectory::entries("elsewhere"), elsewhere) << "a file was left";
        // Values that neither text contains, so a read that fills in nothing cannot pass for the
        // new settings.
        Settings read = settingsRecord(-7, -7, -7.5f, -7.5f, -7, -7, -7);
        const bool found = readSettings(read);
        EXPECT_EQ(found && read.planetCount == 100, c.readsNewValues);
        // Undoes the shared mode one case gives the working directory, while that directory is
        // still the current one.
        fs::permissions(".", fs::perms(0755));
    }
}

} // namespace
