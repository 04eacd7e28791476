#include "settings/RegularFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// A directory, a device ("CON", a serial port) or a reparse point (a symbolic link, a junction)
// is not a settings file or a trace file: it is never opened through, never emptied.
constexpr DWORD kNotRegular =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;

bool isAbsence(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

// The open handle is checked again, so that nothing swapped in after the look at the name slips
// through: a regular file on a disk, not a link (the open does not follow one).
bool isRegular(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(file) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(file, &info) != FALSE &&
           (info.dwFileAttributes & kNotRegular) == 0;
}

std::FILE* streamOn(HANDLE file, int flags, const char* mode) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags);
    if (fd == -1) {
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, mode);
    if (stream == nullptr) {
        _close(fd);
    }
    return stream;
}

// Readers and writers of the file share it fully, so that a save can replace the file while
// someone reads it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

std::FILE* openRegularForReading(const char* path, FileLookup& lookup) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        lookup = isAbsence(GetLastError()) ? FileLookup::Absent : FileLookup::Refused;
        return nullptr;
    }
    if ((attributes & kNotRegular) != 0) {
        lookup = FileLookup::NotRegular;
        return nullptr;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        lookup = isAbsence(GetLastError()) ? FileLookup::Absent : FileLookup::Refused;
        return nullptr;
    }
    if (!isRegular(file)) {
        CloseHandle(file);
        lookup = FileLookup::NotRegular;
        return nullptr;
    }
    std::FILE* stream = streamOn(file, _O_RDONLY | _O_TEXT, "r");
    lookup = stream != nullptr ? FileLookup::Opened : FileLookup::Refused;
    return stream;
}

std::FILE* openRegularForWriting(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotRegular) != 0) {
        return nullptr;
    }
    HANDLE file = CreateFileA(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    // Emptied only once it is known to be a regular file.
    if (!isRegular(file) || SetEndOfFile(file) == FALSE) {
        CloseHandle(file);
        return nullptr;
    }
    return streamOn(file, _O_WRONLY | _O_TEXT, "w");
}
