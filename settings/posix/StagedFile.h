#pragma once
// A file of one save's own beside the file it is to replace, named after that file with a mark
// of this program's and six random characters ("settings.txt.orbitalis-Ab12Cd"). The save holds
// an exclusive lock on it from its making until it is moved into place or removed, so that a
// later save can tell a staging file left by a save that was killed (nobody holds its lock) from
// one that is still being written, and clear the first.

#include <string>

class StagedFile {
public:
    // Makes the file beside `target`, the path of the file to be replaced. When it cannot be
    // made, made() is false and error() holds the reason (an errno value).
    explicit StagedFile(const std::string& target);
    // Removes the file unless it was moved into place; closing it ends the lock.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    bool made() const { return fd != -1; }
    int error() const { return failure; }
    int descriptor() const { return fd; }
    const std::string& path() const { return name; }

    // Puts the file in the place of `target` in one step. False, with the reason in error(),
    // when that is refused.
    bool moveInto(const std::string& target);

    // Removes the staging files beside `target` that no save holds.
    static void clearStale(const std::string& target);

private:
    std::string name;
    int fd = -1;
    int failure = 0;
    bool moved = false;
};
