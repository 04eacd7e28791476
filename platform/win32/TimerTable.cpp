#include "platform/win32/TimerTable.h"

#include "platform/frame/DisplayBackend.h"

namespace {
// How far past its due time a timer is; negative while it is still to come. The tick count
// wraps, so the difference is taken in 32 bits and read as signed.
std::int32_t lateness(DWORD now, DWORD due) {
    return static_cast<std::int32_t>(now - due);
}
} // namespace

UINT_PTR TimerTable::set(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc, DWORD now) {
    if (periodMs < USER_TIMER_MINIMUM)
        periodMs = USER_TIMER_MINIMUM;
    // A period beyond what the signed wrap arithmetic can tell apart is clamped.
    if (periodMs > 0x7FFFFFFFu)
        periodMs = 0x7FFFFFFFu;
    if (window == nullptr) {
        // Timers without a window get ids of their own, never 0.
        id = nextThreadTimerId++;
        if (nextThreadTimerId == 0)
            nextThreadTimerId = 1;
    } else {
        for (Timer& timer : timers) {
            if (timer.used && timer.window == window && timer.id == id) {
                timer.period = periodMs;
                timer.proc = proc;
                timer.due = now + periodMs;
                return id == 0 ? 1 : id;
            }
        }
    }
    for (Timer& timer : timers) {
        if (!timer.used) {
            timer = Timer{true, window, id, periodMs, proc, now + periodMs};
            return id == 0 ? 1 : id;
        }
    }
    return 0;
}

bool TimerTable::kill(HWND window, UINT_PTR id) {
    for (Timer& timer : timers) {
        if (timer.used && timer.window == window && timer.id == id) {
            timer.used = false;
            return true;
        }
    }
    return false;
}

void TimerTable::killAll(HWND window) {
    for (Timer& timer : timers) {
        if (timer.used && timer.window == window)
            timer.used = false;
    }
}

bool TimerTable::hasProc(HWND window, UINT_PTR id, TIMERPROC proc) const {
    for (const Timer& timer : timers) {
        if (timer.used && timer.window == window && timer.id == id && timer.proc == proc)
            return true;
    }
    return false;
}

bool TimerTable::takeDue(DWORD now, MSG& msg) {
    Timer* chosen = nullptr;
    for (Timer& timer : timers) {
        if (!timer.used || lateness(now, timer.due) < 0)
            continue;
        if (chosen == nullptr || lateness(now, timer.due) > lateness(now, chosen->due))
            chosen = &timer;
    }
    if (chosen == nullptr)
        return false;
    chosen->due = now + chosen->period;
    msg = MSG{chosen->window, WM_TIMER, chosen->id, reinterpret_cast<LPARAM>(chosen->proc), now,
              {0, 0}};
    return true;
}

DWORD TimerTable::untilNext(DWORD now) const {
    DWORD best = INFINITE_WAIT;
    for (const Timer& timer : timers) {
        if (!timer.used)
            continue;
        std::int32_t late = lateness(now, timer.due);
        DWORD wait = late >= 0 ? 0 : static_cast<DWORD>(-late);
        if (wait < best)
            best = wait;
    }
    return best;
}
