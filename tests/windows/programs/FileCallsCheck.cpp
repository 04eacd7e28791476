// The Windows form of the settings file's calls, run on Windows (or Wine) in a fresh folder:
// Ok twice keeps the second text, a reader that has the file open does not stop a save,
// something other than a regular file is never opened through or emptied, a read-only file
// stays as it was, and a save's staging file is cleared once it is stale, never while it is
// fresh or open. Prints one line for each check that fails; the exit code is their number.

#include <cstdio>
#include <string>
#include <thread>
#include <windows.h>

#include "settings/RegularFile.h"
#include "settings/ReplaceFileText.h"

namespace {

// Raised only by check(); main returns it as the exit code, except when the fresh folder can't be
// made, where it returns 1 directly.
int failures = 0;

// A failed check doesn't stop the run, so the steps after it still execute and one fault can show
// up as several failures.
void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

// A file that can't be opened gives a marker text, not an empty string, so the check that
// trace.txt was emptied can't pass just because the open failed.
std::string readAll(const char* path) {
    FileLookup lookup = FileLookup::Absent;
    std::FILE* file = openRegularForReading(path, lookup);
    if (file == nullptr) {
        return "<not opened>";
    }
    std::string text;
    // The character stays an int until it is compared: narrowed to char first, a 0xFF byte could
    // look like EOF and cut the text short.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    std::fclose(file);
    return text;
}

FileLookup lookupOf(const char* path) {
    // Starts as Opened, the one answer no caller hopes for, so a lookup that was never filled in
    // fails the check. Any file that does open is closed again, since a handle left behind would
    // get in the way of later saves.
    FileLookup lookup = FileLookup::Opened;
    std::FILE* file = openRegularForReading(path, lookup);
    if (file != nullptr) {
        std::fclose(file);
    }
    return lookup;
}

// Uses plain fopen, so the starting files don't depend on the calls under test; "wb" keeps the
// bytes exactly as given.
void makeFile(const char* path, const char* text) {
    std::FILE* file = std::fopen(path, "wb");
    std::fputs(text, file);
    std::fclose(file);
}

// Moves a file's last write time into the past; the creation and access times are passed as null
// and stay as they are.
void setAge(const char* path, ULONGLONG seconds) {
    HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts steps of 100 ns, 10,000,000 to a second. An hour is 3600 * 10,000,000 =
    // 36,000,000,000 steps, more than 32 bits hold, so the two halves are joined into 64 bits
    // before subtracting and split again afterwards.
    ULONGLONG ticks =
        ((ULONGLONG{now.dwHighDateTime} << 32) | now.dwLowDateTime) - seconds * 10000000ULL;
    FILETIME then{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SetFileTime(file, nullptr, nullptr, &then);
    CloseHandle(file);
}

bool exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

int main() {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    // GetTempPathA's result ends in a backslash, so the name is appended directly.
    std::string here = std::string(folder) + "orbitalis-file-calls-" +
                       std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(GetTickCount64());
    // CreateDirectoryA fails if the folder already exists, so success means it is empty. All later
    // paths are relative; going on without the change of directory would create and replace files
    // wherever the program was started.
    if (CreateDirectoryA(here.c_str(), nullptr) == FALSE ||
        SetCurrentDirectoryA(here.c_str()) == FALSE) {
        std::printf("FAILED: no fresh folder %s\n", here.c_str());
        return 1;
    }

    check(lookupOf("settings.txt") == FileLookup::Absent, "a missing file is absent");
    check(replaceFileText("settings.txt", "48 1000 1 20 100 1 0"), "the first save");
    check(replaceFileText("settings.txt", "67 1000 1 20 100 1 0"), "the second save");
    check(readAll("settings.txt") == "67 1000 1 20 100 1 0", "the second save's text is kept");

    {
        // Windows does not replace a file that is open: the save waits for the reader, which
        // closes it a moment later.
        FileLookup lookup = FileLookup::Absent;
        std::FILE* reader = openRegularForReading("settings.txt", lookup);
        check(reader != nullptr, "the file opens for reading");
        // The save blocks the main thread, so the reader has to be closed from another one, about
        // 200 ms later.
        std::thread closer([reader] {
            Sleep(200);
            if (reader != nullptr) {
                std::fclose(reader);
            }
        });
        check(replaceFileText("settings.txt", "5 1000 1 20 100 1 0"),
              "a save while a reader has the file open");
        // Destroying a thread that is still joinable ends the program, so the join must come
        // before the scope closes.
        closer.join();
        check(readAll("settings.txt") == "5 1000 1 20 100 1 0", "that save's text is kept");
    }

    makeFile("locked.txt", "old");
    SetFileAttributesA("locked.txt", FILE_ATTRIBUTE_READONLY);
    check(!replaceFileText("locked.txt", "new"), "a read-only file refuses a save");
    check(readAll("locked.txt") == "old", "a read-only file keeps its text");
    SetFileAttributesA("locked.txt", FILE_ATTRIBUTE_NORMAL);

    CreateDirectoryA("folder.txt", nullptr);
    check(lookupOf("folder.txt") == FileLookup::NotRegular, "a directory is not regular");
    check(openRegularForWriting("folder.txt") == nullptr, "a directory is not opened to write");
    check(!replaceFileText("folder.txt", "new"), "a directory is not replaced");
    // Either Absent or NotRegular passes here; only Opened fails.
    check(lookupOf("NUL") != FileLookup::Opened, "a device is not opened");
    check(openRegularForWriting("NUL") == nullptr, "a device is not opened to write");

    makeFile("target.txt", "kept");
    // Wine 8 reports success without making a link.
    const DWORD linkAttributes = CreateSymbolicLinkA("link.txt", "target.txt", 0) != FALSE
                                     ? GetFileAttributesA("link.txt")
                                     : INVALID_FILE_ATTRIBUTES;
    // GetFileAttributesA describes the link itself, not its target, so the reparse bit shows that
    // a link was really made. Where none can be made, the four link checks are skipped and don't
    // count as failures.
    const bool linked = linkAttributes != INVALID_FILE_ATTRIBUTES &&
                        (linkAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (linked) {
        check(lookupOf("link.txt") == FileLookup::NotRegular, "a symbolic link is not regular");
        check(openRegularForWriting("link.txt") == nullptr, "a link is not opened to write");
        check(!replaceFileText("link.txt", "new"), "a link is not replaced");
        check(readAll("target.txt") == "kept", "a link's target is not emptied");
    } else {
        std::printf("(no symbolic links here: not checked)\n");
    }

    makeFile("trace.txt", "some text");
    std::FILE* trace = openRegularForWriting("trace.txt");
    check(trace != nullptr, "a regular file opens to write");
    if (trace != nullptr) {
        std::fclose(trace);
    }
    check(readAll("trace.txt").empty(), "a regular file opened to write is emptied");

    // These files differ in one trait each: 0badf00d is an hour old and closed, 0000beef is new,
    // 00c0ffee is as old but held open, and notours is as old but its ending isn't hexadecimal.
    // The single save below has to tell them apart.
    makeFile("settings.txt.orbitalis-0badf00d", "stale");
    setAge("settings.txt.orbitalis-0badf00d", 3600);
    makeFile("settings.txt.orbitalis-0000beef", "fresh");
    makeFile("settings.txt.orbitalis-00c0ffee", "open");
    setAge("settings.txt.orbitalis-00c0ffee", 3600);
    makeFile("settings.txt.orbitalis-notours", "not ours");
    setAge("settings.txt.orbitalis-notours", 3600);
    // The handle doesn't share deletion, so Windows refuses to delete the file while it is held.
    // It must stay open until the save returns; closed earlier, this file would be just another
    // stale one.
    HANDLE open = CreateFileA("settings.txt.orbitalis-00c0ffee", GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    check(replaceFileText("settings.txt", "9 1000 1 20 100 1 0"), "a save beside staging files");
    CloseHandle(open);
    check(!exists("settings.txt.orbitalis-0badf00d"), "a stale staging file is cleared");
    check(exists("settings.txt.orbitalis-0000beef"), "a fresh staging file is kept");
    check(exists("settings.txt.orbitalis-00c0ffee"), "an open staging file is kept");
    check(exists("settings.txt.orbitalis-notours"), "a file of another naming is kept");

    std::printf("%d failed\n", failures);
    return failures;
}
