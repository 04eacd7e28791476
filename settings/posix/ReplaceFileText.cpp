#include "settings/ReplaceFileText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/posix/FileLock.h"
#include "settings/posix/StagedFile.h"

namespace {

// How long a save that writes into the file itself waits for readers to finish.
constexpr int kLockWaitMs = 1000;

// The file a save of a name replaces: the name's own file, or the one a symbolic link by that
// name leads to, so that the link stays a link and the file it names gets the new text.
struct Target {
    std::string path;
    bool exists = false;
    struct stat info {};
};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The rule by which Linux itself (fs.protected_symlinks) refuses to follow a link: in a folder
// that everyone may write and that has the sticky bit (/tmp, a shared folder), a link is
// followed only when it belongs to the follower or to the folder's owner. Anyone could have put
// one there to lead another user's save onto a file of that user's.
bool plantedInSharedFolder(const std::string& folder, const struct stat& link) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        return true;
    }
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != geteuid() && link.st_uid != info.st_uid;
}

// The names of a path between its slashes, in order, put before what is still to be walked.
void prependNames(const std::string& path, std::deque<std::string>& names) {
    std::deque<std::string> own;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) {
            own.push_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    names.insert(names.begin(), own.begin(), own.end());
}

// The file a link leads to, walked name by name as the kernel walks it, with the rule above
// applied to every link on the way and not only to the first: a link of the user's own may name
// a place in /tmp where someone else has since put a link of theirs. False for a link that
// leads nowhere, in a circle (more than 40 links, the kernel's own limit) or through a link
// that is not to be followed.
bool followLinks(const char* path, std::string& resolved) {
    constexpr int kMostLinks = 40;
    std::string walked; // without the trailing slash; empty for the root
    if (path[0] != '/') {
        const std::unique_ptr<char, decltype(&std::free)> here(getcwd(nullptr, 0), &std::free);
        if (here == nullptr) {
            return false;
        }
        walked = here.get();
        if (walked == "/") {
            walked.clear();
        }
    }
    std::deque<std::string> names;
    prependNames(path, names);
    int links = 0;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            walked.erase(std::min(walked.rfind('/'), walked.size()));
            continue;
        }
        const std::string next = walked + "/" + name;
        struct stat entry {};
        if (lstat(next.c_str(), &entry) != 0) {
            return false;
        }
        if (!S_ISLNK(entry.st_mode)) {
            walked = next;
            continue;
        }
        if (++links > kMostLinks || plantedInSharedFolder(walked.empty() ? "/" : walked, entry)) {
            return false;
        }
        char text[PATH_MAX];
        const ssize_t length = readlink(next.c_str(), text, sizeof text);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) {
            return false;
        }
        const std::string target(text, static_cast<std::size_t>(length));
        if (target[0] == '/') {
            walked.clear();
        }
        prependNames(target, names);
    }
    resolved = walked.empty() ? "/" : walked;
    return true;
}

// False when the name may not be saved to: something other than a regular file, a link that
// leads nowhere (or in a circle), or a link that is not to be followed.
bool findTarget(const char* path, Target& target) {
    struct stat entry {};
    if (lstat(path, &entry) != 0) {
        const bool absent = errno == ENOENT;
        target.path = path;
        return absent;
    }
    if (!S_ISLNK(entry.st_mode)) {
        target = Target{path, true, entry};
        return S_ISREG(entry.st_mode);
    }
    if (!followLinks(path, target.path)) {
        return false;
    }
    target.exists = true;
    struct stat through {};
    return lstat(target.path.c_str(), &target.info) == 0 && S_ISREG(target.info.st_mode) &&
           stat(path, &through) == 0 && sameFile(through, target.info);
}

// On the disk before it takes the old text's place, so that a crash soon after cannot leave an
// empty file. A file system that cannot sync at all still has the text.
bool synced(int fd) {
    return fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS;
}

bool writeAt(int fd, std::string_view text, off_t offset) {
    while (!text.empty()) {
        const ssize_t written = pwrite(fd, text.data(), text.size(), offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

bool readAll(int fd, std::string& text) {
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
}

// Where the file may be written but not replaced (the folder takes no new file, or the file's
// owner or group could not be kept on a new one), the text goes into the file itself. Readers
// of the program's own take a shared lock, so under this one they never see it empty or in part;
// a write that fails halfway puts the old text back.
bool writeInPlace(int fd, std::string_view text) {
    if (lockFile(fd, true, kLockWaitMs) == LockResult::Busy) {
        return false;
    }
    std::string old;
    if (!readAll(fd, old)) {
        return false;
    }
    // Blanks over the rest of a longer old text until the file is cut to length, so that even a
    // reader that takes no lock finds the seven new values followed by white space, which
    // reading ignores, rather than the new text run into the old one's last digits.
    std::string padded(text);
    if (padded.size() < old.size()) {
        padded.resize(old.size(), ' ');
    }
    if (writeAt(fd, padded, 0) && ftruncate(fd, static_cast<off_t>(text.size())) == 0 &&
        synced(fd)) {
        return true;
    }
    if (writeAt(fd, old, 0)) {
        (void)ftruncate(fd, static_cast<off_t>(old.size()));
    }
    return false;
}

bool refused(int error) {
    return error == EACCES || error == EPERM;
}

// The permissions a new file gets from fopen: 0666 under the umask. The umask can only be read
// by setting it, and it is put back at once (nothing else in the process creates files
// meanwhile).
mode_t newFileMode() {
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

// The staged file takes the old file's owner, group and permissions (the owner first: a change
// of owner clears the set-id bits). False when the owner or the group cannot be given to it.
bool takeOver(int fd, const Target& target, bool& ownerKept) {
    ownerKept = true;
    struct stat staged {};
    if (fstat(fd, &staged) != 0) {
        return false;
    }
    if (target.exists &&
        (staged.st_uid != target.info.st_uid || staged.st_gid != target.info.st_gid) &&
        fchown(fd, target.info.st_uid, target.info.st_gid) != 0) {
        ownerKept = false;
        return false;
    }
    const mode_t mode = target.exists ? target.info.st_mode & 07777 : newFileMode();
    return fchmod(fd, mode) == 0;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd != -1) {
            close(fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// The existing file, open for writing (and for reading, where the user may, which a write in
// place needs); -1 when the user may not write it.
int openExisting(const Target& target) {
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(target.path.c_str(), O_RDWR | flags);
    if (fd == -1 && errno == EACCES) {
        fd = open(target.path.c_str(), O_WRONLY | flags);
    }
    struct stat info {};
    if (fd != -1 && (fstat(fd, &info) != 0 || !sameFile(info, target.info))) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool replaceFileText(const char* path, std::string_view text) {
    Target target;
    if (!findTarget(path, target)) {
        return false;
    }
    // A file the user may not write is left as it is. The open file also serves a write in
    // place, should the folder refuse the replacement.
    const Descriptor existing(target.exists ? openExisting(target) : -1);
    if (target.exists && existing.get() == -1) {
        return false;
    }
    auto inPlace = [&] { return target.exists && writeInPlace(existing.get(), text); };

    // Otherwise the text goes to a file of this save's own beside it first, which then replaces
    // it in one step: a write that fails halfway (a full disk) leaves the file as it was, two
    // saves at once cannot mix their texts, and a reader sees the old file or the new one.
    StagedFile::clearStale(target.path);
    StagedFile staged(target.path);
    if (!staged.made()) {
        return refused(staged.error()) && inPlace();
    }
    bool ownerKept = true;
    if (!takeOver(staged.descriptor(), target, ownerKept)) {
        return !ownerKept && inPlace();
    }
    if (!writeAt(staged.descriptor(), text, 0) || !synced(staged.descriptor())) {
        return false;
    }
    if (!staged.moveInto(target.path)) {
        return refused(staged.error()) && inPlace();
    }
    return true;
}
