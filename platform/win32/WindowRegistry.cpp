/*
 * Keeps windows in two lists, one owning their memory and one naming the live ones, so a retired
 * window can no longer be found while its memory stays until collect.
 */
#include "platform/win32/WindowRegistry.h"

#include <algorithm>

WindowObject* WindowRegistry::create() {
    owned.push_back(std::make_unique<WindowObject>());
    WindowObject* window = owned.back().get();
    liveWindows.push_back(window);
    return window;
}

WindowObject* WindowRegistry::find(HWND handle) const {
    if (handle == nullptr)
        return nullptr;
    // Compares addresses without reading through the handle, which may point to memory already
    // freed.
    for (WindowObject* window : liveWindows) {
        if (window == handle)
            return window;
    }
    return nullptr;
}

void WindowRegistry::retire(WindowObject* window) {
    std::erase(liveWindows, window);
}

void WindowRegistry::collect() {
    std::erase_if(owned, [this](const std::unique_ptr<WindowObject>& window) {
        return std::find(liveWindows.begin(), liveWindows.end(), window.get()) == liveWindows.end();
    });
}
