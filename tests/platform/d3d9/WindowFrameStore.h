/*
 * Stands in for the screen: a test registers a handle, the code under test queries its size and
 * presents to it, and the test reads the result back through window(). All of it shares one
 * unlocked map.
 */
#pragma once
// A presenter for tests: knows the windows it is given and keeps the last frame shown in each.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/frame/WindowPresenter.h"

class WindowFrameStore : public WindowPresenter {
public:
    struct Window {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> frame; // width x height after a present
        int frameWidth = 0;
        int frameHeight = 0;
        int presents = 0;
    };

    // Adding a known handle again discards its frame and resets its present count.
    void addWindow(HWND handle, int width, int height) {
        windows[handle] = Window{width, height, {}, 0, 0, 0};
    }
    // The stored frame keeps its old dimensions until the next present.
    void resize(HWND handle, int width, int height) {
        windows[handle].width = width;
        windows[handle].height = height;
    }
    void removeWindow(HWND handle) { windows.erase(handle); }
    // Throws std::out_of_range for an unknown handle; the reference lasts until that window is
    // removed.
    Window& window(HWND handle) { return windows.at(handle); }

    bool clientSize(HWND handle, int& width, int& height) override {
        const auto found = windows.find(handle);
        if (found == windows.end()) {
            return false;
        }
        width = found->second.width;
        height = found->second.height;
        return true;
    }

    bool present(HWND handle, const FrameView& view) override {
        const auto found = windows.find(handle);
        if (found == windows.end()) {
            return false;
        }
        Window& w = found->second;
        w.frame.resize(std::size_t(view.width) * std::size_t(view.height));
        for (int y = 0; y < view.height; ++y) {
            for (int x = 0; x < view.width; ++x) {
                // Drops row padding; pitch counts elements, not bytes. With width 3 and pitch 4,
                // pixel (1, 2) moves from index 9 to 7.
                w.frame[std::size_t(y) * std::size_t(view.width) + std::size_t(x)] =
                    view.pixels[std::size_t(y) * std::size_t(view.pitch) + std::size_t(x)];
            }
        }
        w.frameWidth = view.width;
        w.frameHeight = view.height;
        ++w.presents;
        return true;
    }

private:
    std::map<HWND, Window> windows;
};
