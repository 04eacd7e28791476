#include "platform/win32/WindowSystemEvents.h"

#include <algorithm>

#include "platform/win32/WindowInternals.h"

bool WindowSystemEvents::post(HWND window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
    // A backend's events are always for one of its windows: a null handle would be a thread
    // message, which no backend means to send.
    if (liveWindow(window) == nullptr)
        return false;
    return PostMessageA(window, message, wParam, lParam) != FALSE;
}

void WindowSystemEvents::resized(HWND handle, int width, int height) {
    WindowObject* window = liveWindow(handle);
    if (window == nullptr)
        return;
    window->width = width;
    window->height = height;
    invalidateWindow(window);
    PostMessageA(window, WM_SIZE, 0,
                 MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void WindowSystemEvents::exposed(HWND handle) {
    invalidateWindow(liveWindow(handle));
}

void WindowSystemEvents::destroyed(HWND window) {
    if (liveWindow(window) != nullptr && std::find(gone.begin(), gone.end(), window) == gone.end())
        gone.push_back(window);
}

void WindowSystemEvents::destroyGoneWindows() {
    for (HWND window : gone)
        DestroyWindow(window);
    gone.clear();
}
