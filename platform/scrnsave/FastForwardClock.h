#pragma once
// The tick count of a recording: real time while the saver works, but waits pass at once, so
// frames come as fast as they are made while each tick still measures what it took.

#include "platform/win32/TickClock.h"

class FastForwardClock : public TickClock {
public:
    DWORD now() override;
    void sleep(DWORD milliseconds) override { skipped += milliseconds; }

private:
    DWORD skipped = 0;
};
