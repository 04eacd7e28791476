#include "settings/ReplaceFileText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// On the disk before it replaces the old file, so that a crash soon after cannot leave an empty
// file. A file system that cannot sync at all still has the text.
bool synced(int fd) {
    if (fsync(fd) == 0) {
        return true;
    }
    return errno == EINVAL || errno == ENOTSUP || errno == ENOSYS;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool replaceFileText(const char* path, std::string_view text) {
    // An existing file that is not a regular file, or that may not be written, is left as it is.
    struct stat existing {};
    const bool exists = stat(path, &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode)) {
            return false;
        }
        const int probe = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe == -1) {
            return false;
        }
        close(probe);
    }
    // The text goes to a file of this writer's own beside it first, which then replaces it in
    // one step: a write that fails halfway (a full disk) leaves the file as it was, two writers
    // at once cannot mix their texts, and a reader sees the old file or the new one, never a
    // part. Where no such file can be made, the file is not touched at all.
    std::string staged = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(staged.data());
    if (fd == -1) {
        return false;
    }
    // mkstemp makes the file private; the file keeps the permissions it had, or gets those
    // fopen would have given it. The umask can only be read by setting it, and it is put back
    // at once (nothing else in the process creates files meanwhile).
    mode_t mode = existing.st_mode & 07777;
    if (!exists) {
        const mode_t mask = umask(022);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const bool written = fchmod(fd, mode) == 0 && writeAll(fd, text) && synced(fd);
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(staged.c_str(), path) != 0) {
        unlink(staged.c_str());
        return false;
    }
    return true;
}
