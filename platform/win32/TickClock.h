#pragma once
// The clock behind GetTickCount and the timers: a test seam. The system clock counts real
// milliseconds and sleeps for real; a test installs a clock of its own to drive the tick count.

#include "platform/win32/WinTypes.h"

class TickClock {
public:
    virtual ~TickClock() = default;
    virtual DWORD now() = 0;
    // Lets milliseconds pass while the thread has nothing to do.
    virtual void sleep(DWORD milliseconds) = 0;
};

// The clock used from now on; null restores the system clock.
void setTickClock(TickClock* clock);
TickClock& tickClock();
