#pragma once
// The window system's side of WindowEvents: what a display backend reports while it waits
// reaches the windows' queues and records here.

#include "platform/frame/WindowEvents.h"

class WindowSystemEvents : public WindowEvents {
public:
    bool post(HWND window, std::uint32_t message, std::uintptr_t wParam,
              std::intptr_t lParam) override;
    void resized(HWND window, int width, int height) override;
    void exposed(HWND window) override;
};
