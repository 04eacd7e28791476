#pragma once
// The table of live windows. A handle is valid while its window is in the table; a destroyed
// window leaves the table at once but its memory is kept until no message is being handled,
// so code still running inside the window's procedure never touches freed memory.

#include <memory>
#include <vector>

#include "platform/win32/WindowObject.h"

class WindowRegistry {
public:
    WindowObject* create();
    // The live window behind a handle; null for null, destroyed or foreign handles.
    WindowObject* find(HWND handle) const;
    void retire(WindowObject* window);
    // Frees retired windows; only call when no window procedure is running.
    void collect();
    const std::vector<WindowObject*>& live() const { return liveWindows; }

private:
    std::vector<std::unique_ptr<WindowObject>> owned;
    std::vector<WindowObject*> liveWindows;
};
