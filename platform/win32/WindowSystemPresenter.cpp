/*
 * Checks each request against the live window's record before the display backend sees it. Dialogs
 * are refused throughout, since paintDialogs hands their pixels to the backend itself.
 */
#include "platform/win32/WindowSystemPresenter.h"

#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/WindowInternals.h"

bool WindowSystemPresenter::clientSize(HWND handle, int& width, int& height) {
    WindowObject* window = liveWindow(handle);
    if (window == nullptr || window->kind != WindowKind::Plain || window->parent != nullptr)
        return false;
    width = window->width;
    height = window->height;
    // Both sizes are written even when this returns false for an empty client area.
    return width > 0 && height > 0;
}

bool WindowSystemPresenter::present(HWND handle, const FrameView& frame) {
    WindowObject* window = liveWindow(handle);
    // The pitch counts pixels, not bytes: a frame 640 wide needs a pitch of 640 or more.
    if (window == nullptr || window->kind != WindowKind::Plain || frame.pixels == nullptr ||
        frame.width <= 0 || frame.height <= 0 || frame.pitch < frame.width)
        return false;
    DisplayBackend* backend = displayBackend();
    if (backend == nullptr || !window->attached)
        return true; // a window in memory only: the frame is shown nowhere
    return backend->present(window, frame);
}

bool WindowSystemPresenter::lendPixels(HWND handle, int width, int height, WindowPixels& pixels) {
    WindowObject* window = liveWindow(handle);
    // The size must match the record exactly: once resized has stored 800 by 600, a request for
    // 640 by 480 fails.
    if (window == nullptr || window->kind != WindowKind::Plain || !window->attached ||
        width != window->width || height != window->height)
        return false;
    DisplayBackend* backend = displayBackend();
    return backend != nullptr && backend->lendPixels(window, width, height, pixels);
}
