#pragma once
// What a display backend may tell the window system while it waits for input: the one way
// backends change a window. Messages use the window system's numbers (WM_KEYDOWN, ...).

#include <cstdint>

#include "platform/frame/WindowHandle.h"

class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // Queues a message for a window; false when the window is gone or the queue is full.
    virtual bool post(HWND window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) = 0;
    // The native window now has this client size; the window hears of it as WM_SIZE.
    virtual void resized(HWND window, int width, int height) = 0;
    // The native window lost its pixels: a dialog is painted again before the next wait.
    virtual void exposed(HWND window) = 0;
    // The native window is gone (its owner or another client destroyed it): once the backend
    // has returned, the window is destroyed and hears WM_DESTROY, so what runs in it ends.
    virtual void destroyed(HWND window) = 0;
};
