/*
 * Supplies the tick count from an installed clock or, when none is set, from the system's steady
 * clock; tickClock makes that choice on each call.
 */
#include <chrono>
#include <thread>

#include "platform/win32/TickClock.h"
#include "platform/win32/WinBase.h"

namespace {
class SystemTickClock : public TickClock {
public:
    DWORD now() override {
        auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        // Keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days.
        return static_cast<DWORD>(static_cast<std::uint64_t>(ms));
    }
    void sleep(DWORD milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

SystemTickClock systemClock;
TickClock* installedClock = nullptr;
} // namespace

void setTickClock(TickClock* clock) {
    installedClock = clock;
}

TickClock& tickClock() {
    return installedClock != nullptr ? *installedClock : systemClock;
}

DWORD GetTickCount() {
    return tickClock().now();
}
