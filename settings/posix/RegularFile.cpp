#include "settings/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/posix/FileLock.h"

namespace {

// How long a reader waits for a save that writes into the file itself (it takes a moment). A
// lock held for longer is not a save's: the file is read all the same.
constexpr int kLockWaitMs = 1000;

// Opening without O_NONBLOCK waits on a FIFO for its other end; with it, the open returns at
// once and the file's kind can be checked on the open descriptor, so that nothing swapped in
// between a look at the name and the open slips through. Regular files ignore the flag, but it
// is cleared before stdio takes over all the same.
std::FILE* streamOnRegular(int fd, const char* mode) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        close(fd);
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, mode);
    if (stream == nullptr) {
        close(fd);
    }
    return stream;
}

bool namesSomethingElse(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && !S_ISREG(info.st_mode);
}

// A symbolic link counts as something else too: the file it names is not ours to empty.
bool namesSomethingElseOrALink(const char* path) {
    struct stat info {};
    return lstat(path, &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace

std::FILE* openRegularForReading(const char* path, FileLookup& lookup) {
    // A device is not even opened: opening some has effects of its own.
    if (namesSomethingElse(path)) {
        lookup = FileLookup::NotRegular;
        return nullptr;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd == -1) {
        // Whether it is there at all is a question of the name, not of the right to read it.
        struct stat info {};
        if (stat(path, &info) != 0) {
            lookup = FileLookup::Absent;
        } else {
            lookup = S_ISREG(info.st_mode) ? FileLookup::Refused : FileLookup::NotRegular;
        }
        return nullptr;
    }
    std::FILE* stream = streamOnRegular(fd, "r");
    if (stream != nullptr) {
        (void)lockFile(fileno(stream), false, kLockWaitMs);
    }
    lookup = stream != nullptr ? FileLookup::Opened : FileLookup::NotRegular;
    return stream;
}

std::FILE* openRegularForWriting(const char* path) {
    if (namesSomethingElseOrALink(path)) {
        return nullptr;
    }
    // Not truncated at the open: only once it is known to be a regular file. A link swapped in
    // meanwhile makes the open fail rather than be followed.
    const int fd =
        open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd == -1) {
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    return streamOnRegular(fd, "w");
}
