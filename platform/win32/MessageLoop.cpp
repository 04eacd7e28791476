// Posting, sending and dispatching messages, the timers and the wait for the next message.

#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/TickClock.h"
#include "platform/win32/WinBase.h"
#include "platform/win32/WindowInternals.h"
#include "platform/win32/WindowSystemEvents.h"

namespace {
DisplayBackend* installedBackend = nullptr;
bool shiftDown = false;
int dispatchDepth = 0;

// The next message if one is there now: posted messages, then the quit message, then timers.
bool nextMessage(MSG& msg, bool remove) {
    MessageQueue& queue = messageQueue();
    if (!queue.empty())
        return remove ? queue.take(msg) : queue.front(msg);
    if (remove ? queue.takeQuit(msg) : false)
        return true;
    // Timer messages are made when they are taken; a peek that leaves them sees none.
    return remove && timerTable().takeDue(GetTickCount(), msg);
}

// Dialogs are painted before every wait, so a changed look shows before the thread sleeps.
void waitForInput(DWORD timeoutMs) {
    paintDialogs();
    WindowSystemEvents events;
    installedBackend->waitEvents(timeoutMs, events);
    events.destroyGoneWindows();
}

void waitForMessages() {
    DWORD wait = timerTable().untilNext(GetTickCount());
    if (installedBackend != nullptr) {
        waitForInput(wait);
        return;
    }
    // Memory-only windows: nothing but a timer can ever bring a message.
    tickClock().sleep(wait == INFINITE_WAIT ? 10 : wait);
}
} // namespace

void setDisplayBackend(DisplayBackend* backend) {
    installedBackend = backend;
}

DisplayBackend* displayBackend() {
    return installedBackend;
}

bool shiftKeyDown() {
    return shiftDown;
}

LRESULT callWindow(WindowObject* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr || window->windowProc == nullptr)
        return 0;
    ++dispatchDepth;
    LRESULT result = window->windowProc(window, message, wParam, lParam);
    --dispatchDepth;
    return result;
}

BOOL GetMessageA(MSG* msg, HWND, UINT, UINT) {
    if (msg == nullptr)
        return -1;
    // Whether the backend was just waited on until a timer was due, with nothing from it.
    bool waited = false;
    for (;;) {
        if (dispatchDepth == 0)
            windowRegistry().collect();
        // Input outranks timers: a saver whose ticks take longer than their period must
        // still hear its keys, so the backend is asked before an overdue timer (or the quit
        // message) is taken. With nothing due the wait below asks it anyway, and a wait that
        // has just ended heard what there was: asking again cost each tick another round of
        // reads on the X connection.
        if (messageQueue().empty() && installedBackend != nullptr && !waited &&
            (messageQueue().quitPending() || timerTable().untilNext(GetTickCount()) == 0))
            waitForInput(0);
        waited = false;
        if (nextMessage(*msg, true)) {
            if (msg->message == WM_KEYDOWN && msg->wParam == VK_SHIFT)
                shiftDown = true;
            if (msg->message == WM_KEYUP && msg->wParam == VK_SHIFT)
                shiftDown = false;
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        waitForMessages();
        waited = true;
    }
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr)
        return FALSE;
    if (installedBackend != nullptr)
        waitForInput(0);
    if (!nextMessage(*msg, (removeFlags & PM_REMOVE) != 0))
        return FALSE;
    (void)window;
    (void)filterMin;
    (void)filterMax;
    return TRUE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr)
        return 0;
    WindowObject* window = liveWindow(msg->hwnd);
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (!timerTable().hasProc(msg->hwnd, msg->wParam, proc))
            return 0;
        ++dispatchDepth;
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        --dispatchDepth;
        return 0;
    }
    return callWindow(window, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return callWindow(liveWindow(window), message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && liveWindow(window) == nullptr)
        return FALSE;
    MSG msg{window, message, wParam, lParam, GetTickCount(), {0, 0}};
    return messageQueue().post(msg) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
    messageQueue().postQuit(exitCode);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc) {
    if (window != nullptr && liveWindow(window) == nullptr)
        return 0;
    return timerTable().set(window, id, elapseMs, timerProc, GetTickCount());
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    return timerTable().kill(window, id) ? TRUE : FALSE;
}
