#pragma once
// How a device reaches the window it was created for. The screen saver library installs the
// window system's presenter at start-up; tests install one that keeps frames in memory. The
// device never learns where the pixels end up.

#include "platform/frame/FrameView.h"
#include "platform/frame/WindowHandle.h"
#include "platform/frame/WindowPixels.h"

class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;
    // The window's client size in pixels; false when the handle is no window that can show frames.
    virtual bool clientSize(HWND window, int& width, int& height) = 0;
    // Shows a frame of the window's client size in the window.
    virtual bool present(HWND window, const FrameView& frame) = 0;
    // The pixels the window shows, when its client size is width x height and they can be
    // written in place; they stay valid until the next present. A frame presented in them is
    // shown as it is, without a copy. False (the default) when the window has none to lend.
    virtual bool lendPixels(HWND /*window*/, int /*width*/, int /*height*/,
                            WindowPixels& /*pixels*/) {
        return false;
    }
};

// The presenter devices use from now on; null removes it (CreateDevice then fails).
void setWindowPresenter(WindowPresenter* presenter);
WindowPresenter* windowPresenter();
