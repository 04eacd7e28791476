#include "settings/posix/FileLock.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <sys/file.h>

LockResult lockFile(int fd, bool exclusive, int waitMs) {
    const int operation = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (flock(fd, operation) == 0) {
            return LockResult::Locked;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return LockResult::Unsupported;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return LockResult::Busy;
        }
        // The holder writes a few dozen bytes: it is done within a millisecond or two.
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}
