// Creating, finding and destroying windows.

#include <cstdint>
#include <vector>

#include "platform/win32/DialogPainter.h"
#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/WindowCreation.h"
#include "platform/win32/WindowInternals.h"

// Built on first use, so the order in which static objects are initialised does not matter; the
// queue and the timers below work the same way.
WindowRegistry& windowRegistry() {
    static WindowRegistry registry;
    return registry;
}

MessageQueue& messageQueue() {
    static MessageQueue queue;
    return queue;
}

TimerTable& timerTable() {
    static TimerTable timers;
    return timers;
}

WindowObject* liveWindow(HWND handle) {
    return windowRegistry().find(handle);
}

WindowObject* topLevelOf(WindowObject* window) {
    while (window != nullptr && window->parent != nullptr)
        window = window->parent;
    return window;
}

// Accepts null, which exposed passes on when its handle is no longer live. A control's change
// marks the window at the top of its parent chain, as that is what gets painted.
void invalidateWindow(WindowObject* window) {
    WindowObject* top = topLevelOf(window);
    if (top != nullptr && top->attached)
        top->needsPaint = true;
}

void paintDialogs() {
    DisplayBackend* backend = displayBackend();
    if (backend == nullptr)
        return;
    // This walks the registry's own list, so nothing called from the loop may create or retire a
    // window: that would invalidate the iteration.
    for (WindowObject* window : windowRegistry().live()) {
        if (window->kind != WindowKind::Dialog || !window->attached || !window->needsPaint)
            continue;
        // Cleared before the size check, so an empty dialog is not tried again until something
        // invalidates it, as resized does.
        window->needsPaint = false;
        if (window->width <= 0 || window->height <= 0)
            continue;
        std::vector<std::uint32_t> pixels;
        DialogPainter(*backend).paint(*window, pixels);
        backend->present(window,
                         FrameView{pixels.data(), window->width, window->height, window->width});
    }
}

bool attachWindow(WindowObject* window) {
    DisplayBackend* backend = displayBackend();
    // Without a backend the window lives in memory only: this succeeds but leaves attached false,
    // which present and DestroyWindow check before they use the backend.
    if (backend == nullptr)
        return true;
    // The backend works on copies, so a failed attach leaves the recorded size as it was.
    int width = window->width;
    int height = window->height;
    if (!backend->attach(window, window->placement, window->text.c_str(), width, height))
        return false;
    window->width = width;
    window->height = height;
    window->attached = true;
    window->needsPaint = true;
    return true;
}

HWND createTopLevelWindow(WNDPROC windowProc, const WindowPlacement& placement) {
    WindowObject* window = windowRegistry().create();
    window->kind = WindowKind::Plain;
    window->windowProc = windowProc;
    window->placement = placement;
    window->text = placement.title != nullptr ? placement.title : "";
    window->width = placement.width;
    window->height = placement.height;
    if (!attachWindow(window)) {
        // Retired directly rather than through DestroyWindow: the procedure has not had WM_CREATE,
        // so it gets no WM_DESTROY either.
        windowRegistry().retire(window);
        return nullptr;
    }
    if (callWindow(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    return window;
}

BOOL DestroyWindow(HWND handle) {
    WindowObject* window = liveWindow(handle);
    if (window == nullptr || window->destroying)
        return FALSE;
    // Set before any message goes out, so a procedure that calls DestroyWindow again while
    // handling WM_DESTROY gets FALSE instead of recursing.
    window->destroying = true;
    // The window hears of its end first, then its children, as on the platform.
    callWindow(window, WM_DESTROY, 0, 0);
    for (WindowObject* child : window->children) {
        if (liveWindow(child) != nullptr) {
            // With this set, a child that calls DestroyWindow on itself is turned away and cannot
            // erase itself from the list being walked.
            child->destroying = true;
            callWindow(child, WM_DESTROY, 0, 0);
            timerTable().killAll(child);
            windowRegistry().retire(child);
        }
    }
    // Comes after WM_DESTROY, so timers that the procedure sets while handling it are removed too.
    timerTable().killAll(window);
    if (window->attached && displayBackend() != nullptr)
        displayBackend()->detach(window);
    window->attached = false;
    if (window->parent != nullptr && liveWindow(window->parent) != nullptr)
        std::erase(window->parent->children, window);
    // The handle stays live until here, so the procedures can still use it during WM_DESTROY.
    windowRegistry().retire(window);
    return TRUE;
}

BOOL IsWindow(HWND handle) {
    return liveWindow(handle) != nullptr ? TRUE : FALSE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
    WindowObject* window = liveWindow(handle);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    *rect = RECT{0, 0, window->width, window->height};
    return TRUE;
}

// The 0 returned for other messages also lets creation go on when WM_CREATE ends up here, as only
// -1 refuses it.
LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE)
        DestroyWindow(handle);
    return 0;
}
