#pragma once
// A tick count that a test drives: it moves only by set, advance and the waits of the message
// loop, which pass at once. Timers then fire without real waiting, in a fixed order.

#include "platform/win32/TickClock.h"

class ManualTickClock : public TickClock {
public:
    explicit ManualTickClock(DWORD start = 0) : current(start) {}
    DWORD now() override { return current; }
    void sleep(DWORD milliseconds) override { current += milliseconds; }
    void set(DWORD value) { current = value; }
    void advance(DWORD milliseconds) { current += milliseconds; }

private:
    DWORD current;
};
