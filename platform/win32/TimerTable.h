#pragma once
// The thread's window timers: a fixed table, so a tick never allocates. A timer that fell due
// is turned into one WM_TIMER when the queue has nothing else; however late that is, the next
// one is due a whole period later, so a late timer never leaves a backlog.

#include <array>
#include <cstddef>

#include "platform/win32/WinUser.h"

class TimerTable {
public:
    static constexpr std::size_t capacity = 64;

    // The timer's id, or 0 when the table is full.
    UINT_PTR set(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc, DWORD now);
    bool kill(HWND window, UINT_PTR id);
    void killAll(HWND window);
    // Whether this timer exists with this procedure: a WM_TIMER only calls procedures that
    // were set, whatever a posted message's lParam holds.
    bool hasProc(HWND window, UINT_PTR id, TIMERPROC proc) const;
    // The WM_TIMER of the timer most overdue, if any is due; it is then rescheduled.
    bool takeDue(DWORD now, MSG& msg);
    // Milliseconds until the next timer is due; INFINITE_WAIT when there is none.
    DWORD untilNext(DWORD now) const;

private:
    struct Timer {
        bool used;
        HWND window;
        UINT_PTR id;
        UINT period;
        TIMERPROC proc;
        DWORD due;
    };
    std::array<Timer, capacity> timers{};
    UINT_PTR nextThreadTimerId = 1;
};
