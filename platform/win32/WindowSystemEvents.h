#pragma once
// The window system's side of WindowEvents: what a display backend reports while it waits
// reaches the windows' queues and records here.

#include <vector>

#include "platform/frame/WindowEvents.h"

class WindowSystemEvents : public WindowEvents {
public:
    bool post(HWND window, std::uint32_t message, std::uintptr_t wParam,
              std::intptr_t lParam) override;
    void resized(HWND window, int width, int height) override;
    void exposed(HWND window) override;
    void destroyed(HWND window) override;

    // Destroys the windows whose native side went away. Called after the backend's wait has
    // returned, as destroying a window calls the backend again.
    void destroyGoneWindows();

private:
    std::vector<HWND> gone; // empty, and so without memory, unless a window went away
};
