#include "settings/ReplaceFileText.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

constexpr DWORD kNotRegular =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;

// The staged file is the file's own name with this and eight hexadecimal digits after it.
constexpr const char* kStagingMark = ".orbitalis-";
constexpr std::size_t kStagingDigits = 8;

// A staged file that nobody has open and that has not been written for a minute belongs to a
// save that ended before its rename (killed, or the machine went off): the next save removes it.
// A live save writes, closes and renames its file within moments.
constexpr ULONGLONG kStaleAfter = 60ULL * 10000000ULL; // in the 100 ns units of a FILETIME

ULONGLONG ticks(const FILETIME& time) {
    return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isStagingName(const char* name, std::size_t prefixLength) {
    const std::string text(name);
    if (text.size() != prefixLength + kStagingDigits) {
        return false;
    }
    for (std::size_t i = prefixLength; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

void clearStaleStagingFiles(const std::string& path) {
    const std::string pattern = path + kStagingMark + "*";
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string folder = folderOf(path);
    const std::size_t prefixLength = path.size() - folder.size() + std::string(kStagingMark).size();
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    do {
        if ((found.dwFileAttributes & kNotRegular) != 0 ||
            !isStagingName(found.cFileName, prefixLength) ||
            ticks(now) < ticks(found.ftLastWriteTime) + kStaleAfter) {
            continue;
        }
        // Opened with no sharing and deleted as it closes: the open fails while anyone else
        // has the file open.
        const std::string name = folder + found.cFileName;
        HANDLE file =
            CreateFileA(name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    } while (FindNextFileA(search, &found) != FALSE);
    FindClose(search);
}

// A new file of this save's own beside the file, open for writing; others may only read it.
HANDLE createStaged(const std::string& path, std::string& staged) {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    unsigned seed = static_cast<unsigned>(counter.QuadPart) ^ (GetCurrentProcessId() << 16);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 1664525u + 1013904223u;
        char digits[kStagingDigits + 1];
        std::snprintf(digits, sizeof digits, "%08x", seed);
        staged = path + kStagingMark + digits;
        HANDLE file = CreateFileA(staged.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

bool writeAll(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        if (WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ==
                FALSE ||
            written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

// The rename waits a moment for a reader that has the old file open: Windows refuses to
// replace an open file.
bool moveIntoPlace(const std::string& staged, const char* path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (MoveFileExA(staged.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
            FALSE) {
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) {
            return false;
        }
        Sleep(10);
    }
    return false;
}

} // namespace

bool replaceFileText(const char* path, std::string_view text) {
    // An existing file that is not a regular file, that is read-only or that may not be
    // written is left as it is.
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & (kNotRegular | FILE_ATTRIBUTE_READONLY)) != 0) {
            return false;
        }
        HANDLE probe =
            CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            return false;
        }
        CloseHandle(probe);
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    clearStaleStagingFiles(path);
    // The text goes to a file of this save's own beside it first, on the disk before it
    // replaces the file in one step: a write that fails halfway (a full disk) leaves the file as
    // it was, and a reader sees the old file or the new one, never a part.
    std::string staged;
    HANDLE file = createStaged(path, staged);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool written = writeAll(file, text) && FlushFileBuffers(file) != FALSE;
    const bool closed = CloseHandle(file) != FALSE;
    if (!written || !closed || !moveIntoPlace(staged, path)) {
        DeleteFileA(staged.c_str());
        return false;
    }
    return true;
}
