#pragma once
// Runs a piece of a settings test in a child process with a deadline, so that a read or write
// that blocks shows as a failure rather than a hung test, optionally as another user (the tests
// run as root, which may write anything) and under a file-size limit (a full disk, as a write
// sees it).

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Users without accounts: the kernel needs none to own files or run processes.
constexpr uid_t kNobody = 65534;
constexpr uid_t kOtherUser = 65533;
constexpr gid_t kOtherGroup = 65532;

constexpr int kTimedOut = -1;
constexpr int kNoUserChange = 100;

struct ChildOptions {
    uid_t user = 0; // 0: keep root's rights; otherwise run as this user, in its own group only
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// Starts `body` in a child process; its result is the child's exit code.
inline pid_t startChild(const std::function<int()>& body, ChildOptions options = {}) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    if (options.user != 0 && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(options.user) != 0 || setuid(options.user) != 0)) {
        _exit(kNoUserChange);
    }
    if (options.fileSizeLimit != RLIM_INFINITY) {
        // The write fails rather than the process dying.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    _exit(body());
}

// The child's exit code (128 + the signal that ended it), or kTimedOut when it had not ended
// within the deadline (it is killed then).
inline int waitForChild(pid_t child, int deadlineMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return kTimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline int inChild(const std::function<int()>& body, ChildOptions options = {},
                   int deadlineMs = 10000) {
    return waitForChild(startChild(body, options), deadlineMs);
}
