/*
 * Adds the waits skipped so far to the steady clock's milliseconds, cut to 32 bits, so tick
 * differences survive a wrap.
 */
#include "platform/scrnsave/FastForwardClock.h"

#include <chrono>

DWORD FastForwardClock::now() {
    auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<DWORD>(static_cast<std::uint64_t>(ms)) + skipped;
}
