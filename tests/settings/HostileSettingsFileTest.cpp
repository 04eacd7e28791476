// settings.txt against what a shared or careless folder holds: something other than a file by
// that name, a file of another user's, a folder that takes no new file, a write that fails
// halfway, a lock held by someone else, and two writers at once. Each case runs in a child
// process with a deadline; the unprivileged cases drop root's rights there.

#include "settings/Settings.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "settings/RegularFile.h"
#include "tests/settings/ChildProcess.h"
#include "tests/support/ScopedWorkingDirectory.h"
#include "tests/support/SettingsRecord.h"

namespace {

namespace fs = std::filesystem;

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
        EXPECT_EQ(ScopedWorkingDirectory::entries(), std::set<std::string>{"settings.txt"})
            << "a file was left";
        fs::remove_all("settings.txt");
    }
}

struct FileOwner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

FileOwner ownerOf(const char* path) {
    struct stat info {};
    EXPECT_EQ(lstat(path, &info), 0) << path;
    return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

void makeOwnedFile(const char* path, const std::string& text, FileOwner owner) {
    ScopedWorkingDirectory::writeFile(path, text);
    ASSERT_EQ(chown(path, owner.uid, owner.gid), 0);
    ASSERT_EQ(chmod(path, owner.mode), 0);
}

// Ok keeps the file's owner, group and permissions. Where the new text cannot be put in the
// file's place without changing them (or the folder refuses a new file) but the user may write
// the file, the text goes into the file itself: it is saved all the same.
TEST_F(HostileSettingsFile, OkKeepsOwnerGroupAndModeAndSavesWhereOnlyTheFileIsWritable) {
    struct Case {
        const char* what;
        mode_t folderMode;
        FileOwner file;
        uid_t saver;
    } cases[] = {
        {"root saves another user's file", 0755, {kOtherUser, kOtherGroup, 0640}, 0},
        {"a user saves another's file in a shared sticky folder",
         01777,
         {kOtherUser, kOtherUser, 0666},
         kNobody},
        {"a user saves a writable file in a folder it may not write", 0755, {0, 0, 0666}, kNobody},
        {"a user saves its own file of a group it is not in",
         0777,
         {kNobody, kOtherGroup, 0664},
         kNobody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeOwnedFile("settings.txt", "5 500 2 4 50 5 1", c.file);
        fs::permissions(directory.path(), fs::perms(c.folderMode));
        const int result = inChild(
            [] {
                writeSettings(kWritten);
                return 0;
            },
            {c.saver});
        ASSERT_NE(result, kNoUserChange) << "could not drop root's rights";
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), "100 2000 1.5 19.5 1000 999 1");
        const FileOwner after = ownerOf("settings.txt");
        EXPECT_EQ(after.uid, c.file.uid);
        EXPECT_EQ(after.gid, c.file.gid);
        EXPECT_EQ(after.mode, c.file.mode);
        EXPECT_EQ(ScopedWorkingDirectory::entries(), std::set<std::string>{"settings.txt"})
            << "a file was left";
        fs::permissions(directory.path(), fs::perms(0755));
        fs::remove("settings.txt");
    }
}

// Where the new text cannot be written whole (the disk is full), settings.txt keeps every byte it
// had, whether the save replaces the file or writes into it, and no file is left behind.
TEST_F(HostileSettingsFile, WhenTheNewTextCannotBeWrittenTheOldFileStaysExactlyAsItWas) {
    const std::string old = "5 500 2 4 50 5 1";
    struct Case {
        const char* what;
        ChildOptions options;
        std::function<void()> prepare;
    } cases[] = {
        {"a directory stands at the name beside it and the disk is full",
         {0, 4},
         [] { fs::create_directory("settings.txt.new"); }},
        {"the disk is full", {0, 4}, [] {}},
        {"another user's file in a shared sticky folder and the disk is full",
         {kNobody, 4},
         [this] {
             makeOwnedFile("settings.txt", "5 500 2 4 50 5 1", {kOtherUser, kOtherUser, 0666});
             fs::permissions(directory.path(), fs::perms(01777));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkingDirectory::writeFile("settings.txt", old);
        const std::set<std::string> before = [&] {
            c.prepare();
            return ScopedWorkingDirectory::entries();
        }();
        const int result = inChild(
            [] {
                writeSettings(kWritten);
                return 0;
            },
            c.options);
        ASSERT_NE(result, kNoUserChange) << "could not drop root's rights";
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), old);
        EXPECT_EQ(ScopedWorkingDirectory::entries(), before) << "a staging file was left behind";
        fs::permissions(directory.path(), fs::perms(0755));
        fs::remove_all("settings.txt");
        fs::remove_all("settings.txt.new");
    }
}

// Anyone who may read settings.txt may also lock it, and hold the lock for ever: neither a read
// nor a save waits on that for longer than a moment, and both still do their work.
TEST_F(HostileSettingsFile, ALockHeldForEverNeitherHangsAReaderNorASave) {
    writeSettings(settingsRecord(7, 55, 2.5f, 9.0f, 300, 20, 1));
    const int fd = open("settings.txt", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(inChild([] {
                  Settings s = settingsRecord(-7, -7, -7.5f, -7.5f, -7, -7, -7);
                  return readSettings(s) && s.planetCount == 7 ? 0 : 1;
              }),
              0);
    EXPECT_EQ(inChild([] {
                  writeSettings(kWritten);
                  return 0;
              }),
              0);
    close(fd);
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), "100 2000 1.5 19.5 1000 999 1");
}

std::string readThroughTheProgram() {
    FileLookup lookup = FileLookup::Absent;
    std::FILE* file = openRegularForReading("settings.txt", lookup);
    std::string text;
    if (file == nullptr) {
        return "<not opened>";
    }
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    std::fclose(file);
    return text;
}

// Two writers press Ok at the same moment, over and over, while a reader reads: every read finds
// one writer's whole text, never a mix of the two and never an empty file. Where the saves
// replace the file, that holds for any reader; where they write into it (another user's file in
// a shared folder), for the program's own readers.
TEST_F(HostileSettingsFile, TwoWritersAtOnceNeverTearTheFileForAReader) {
    const Settings first = settingsRecord(10, 1000, 1.0f, 20.0f, 100, 1, 0);
    const Settings second = settingsRecord(7, 55, 2.5f, 9.0f, 300, 20, 1);
    struct Case {
        const char* what;
        uid_t writer;
        std::function<void()> prepare;
        std::function<std::string()> read;
    } cases[] = {
        {"replacing the file", 0, [] {},
         [] { return ScopedWorkingDirectory::readFile("settings.txt"); }},
        {"writing into the file", kNobody,
         [this] {
             ASSERT_EQ(chown("settings.txt", kOtherUser, kOtherUser), 0);
             ASSERT_EQ(chmod("settings.txt", 0666), 0);
             fs::permissions(directory.path(), fs::perms(01777));
         },
         readThroughTheProgram},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(first);
        const std::string firstText = ScopedWorkingDirectory::readFile("settings.txt");
        writeSettings(second);
        const std::string secondText = ScopedWorkingDirectory::readFile("settings.txt");
        c.prepare();

        constexpr int kRounds = 300;
        auto writer = [&](const Settings& settings) {
            return startChild(
                [&] {
                    for (int round = 0; round < kRounds; ++round) {
                        writeSettings(settings);
                    }
                    return 0;
                },
                {c.writer});
        };
        const pid_t writers[] = {writer(first), writer(second)};
        int reads = 0;
        int torn = 0;
        std::string example;
        int ended = 0;
        while (ended < 2) {
            const std::string text = c.read();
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
        EXPECT_EQ(ScopedWorkingDirectory::entries(), std::set<std::string>{"settings.txt"});
        EXPECT_EQ(ownerOf("settings.txt").uid, c.writer == 0 ? 0u : kOtherUser);
    }
}

} // namespace
