#pragma once
// The window system's presenter: devices reach its windows through it, and frames go on to
// the display backend that shows the window.

#include "platform/frame/WindowPresenter.h"

class WindowSystemPresenter : public WindowPresenter {
public:
    bool clientSize(HWND window, int& width, int& height) override;
    bool present(HWND window, const FrameView& frame) override;
    bool lendPixels(HWND window, int width, int height, WindowPixels& pixels) override;
};
