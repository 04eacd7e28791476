#include "platform/display/UnfinishedFileCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = static_cast<int>(sizeof kSignals / sizeof kSignals[0]);

// A signal handler can reach only what is global. The path is written only while `writing` is
// false, so the handler never reads it half changed.
char unfinishedPath[PATH_MAX];
std::atomic<bool> writing{false};
struct sigaction previous[kSignalCount];
bool installed = false;

static_assert(std::atomic<bool>::is_always_lock_free, "used inside a signal handler");

extern "C" void removeAndEnd(int signal) {
    if (writing.load(std::memory_order_acquire)) {
        unlink(unfinishedPath);
    }
    // The handler was reset to the default as it started (SA_RESETHAND): raised again, the
    // signal ends the process once this returns, with the status it would have had.
    raise(signal);
}

} // namespace

void UnfinishedFileCleanup::install() {
    if (installed) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i], nullptr, &previous[i]);
        // A signal ignored by whoever started the process (nohup) stays ignored.
        if (previous[i].sa_handler != SIG_IGN) {
            sigaction(kSignals[i], &action, nullptr);
        }
    }
    installed = true;
}

void UnfinishedFileCleanup::uninstall() {
    if (!installed) {
        return;
    }
    for (int i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
    installed = false;
    end();
}

bool UnfinishedFileCleanup::begin(const char* path) {
    writing.store(false, std::memory_order_release);
    const std::size_t length = std::strlen(path);
    if (length >= sizeof unfinishedPath) {
        return false;
    }
    std::memcpy(unfinishedPath, path, length + 1);
    writing.store(true, std::memory_order_release);
    return true;
}

void UnfinishedFileCleanup::end() {
    writing.store(false, std::memory_order_release);
}
