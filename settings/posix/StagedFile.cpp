#include "settings/posix/StagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kMark = ".orbitalis-";
constexpr std::size_t kRandomLength = 6; // mkstemp's six characters

bool isAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The target's folder ("." for a bare name) and the staging files' common start in it.
void split(const std::string& target, std::string& folder, std::string& prefix) {
    const std::size_t slash = target.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + kMark;
}

bool isStagingName(const char* name, const std::string& prefix) {
    const std::string text(name);
    if (text.size() != prefix.size() + kRandomLength ||
        text.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < text.size(); ++i) {
        if (!isAlphanumeric(text[i])) {
            return false;
        }
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the staging file `name` in the folder if nobody holds its lock. Taking the lock
// itself keeps a save from taking up the file meanwhile; the name is checked to still be that
// file before it goes.
void removeIfStale(int folder, const char* name) {
    int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd == -1) {
        fd = openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd == -1) {
        return;
    }
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named)) {
        unlinkat(folder, name, 0);
    }
    close(fd);
}

} // namespace

StagedFile::StagedFile(const std::string& target) {
    // A cleaner may come between the making and the lock, find the file unlocked and remove it:
    // then the save makes another.
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = target + kMark + "XXXXXX";
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd == -1) {
            failure = errno;
            return;
        }
        int locked = flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR) {
            locked = flock(fd, LOCK_EX);
        }
        // Without locks on this file system no cleaner can take the file either.
        struct stat info {};
        if (fstat(fd, &info) == 0 && info.st_nlink > 0) {
            return;
        }
        close(fd);
        fd = -1;
    }
    failure = EEXIST;
}

StagedFile::~StagedFile() {
    if (fd == -1) {
        return;
    }
    if (!moved) {
        unlink(name.c_str());
    }
    close(fd);
}

bool StagedFile::moveInto(const std::string& target) {
    if (std::rename(name.c_str(), target.c_str()) != 0) {
        failure = errno;
        return false;
    }
    moved = true;
    return true;
}

void StagedFile::clearStale(const std::string& target) {
    std::string folder;
    std::string prefix;
    split(target, folder, prefix);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        if (isStagingName(entry->d_name, prefix)) {
            removeIfStale(dirfd(listing), entry->d_name);
        }
    }
    closedir(listing);
}
