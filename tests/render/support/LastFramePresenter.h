/*
 * Stands in for a real window by registering itself as the process's presenter, answering size
 * queries with fixed numbers and copying each presented frame into memory for tests to read.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/frame/WindowPresenter.h"

// A window that keeps the last frame presented to it in memory, installed while it lives.
class LastFramePresenter : public WindowPresenter {
public:
    LastFramePresenter(HWND window, int width, int height)
        : window(window), width(width), height(height) {
        setWindowPresenter(this);
    }
    // A copy's destructor would uninstall the presenter while the original was still in use.
    LastFramePresenter(const LastFramePresenter&) = delete;
    LastFramePresenter& operator=(const LastFramePresenter&) = delete;
    ~LastFramePresenter() override { setWindowPresenter(nullptr); }

    bool clientSize(HWND handle, int& w, int& h) override {
        // A foreign handle is refused and leaves w and h untouched.
        if (handle != window) {
            return false;
        }
        w = width;
        h = height;
        return true;
    }
    bool present(HWND handle, const FrameView& frame) override {
        if (handle != window) {
            return false;
        }
        frameWidth = frame.width;
        frameHeight = frame.height;
        pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // Rows are packed without the source's padding; pitch counts pixels. With width 4
                // and pitch 6, pixel (1, 2) moves from index 13 to index 9.
                pixels[static_cast<std::size_t>(y) * frame.width + x] =
                    frame.pixels[static_cast<std::size_t>(y) * frame.pitch + x];
            }
        }
        ++frames;
        return true;
    }

    // Needs a presented frame and coordinates inside it, as nothing is checked here.
    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * frameWidth + x];
    }

    HWND window;
    int width;
    int height;
    int frameWidth = 0;
    int frameHeight = 0;
    int frames = 0;
    std::vector<std::uint32_t> pixels;
};
