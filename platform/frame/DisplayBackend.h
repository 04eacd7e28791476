#pragma once
// Where windows meet a screen. The window system keeps windows, messages, timers and the look of
// dialogs itself, and asks its backend only for what needs a real display: native windows,
// pixels on them, input, and text in a font. Backends live in platform/display (its README says
// how to write one); with none installed, windows live in memory only and message boxes go to
// standard error.

#include <cstdint>

#include "platform/frame/FrameView.h"
#include "platform/frame/TextImage.h"
#include "platform/frame/WindowEvents.h"
#include "platform/frame/WindowHandle.h"
#include "platform/frame/WindowPixels.h"
#include "platform/frame/WindowPlacement.h"

struct FontMetrics {
    int averageCharWidth;
    int height;
};

// A wait for input without a time limit.
constexpr std::uint32_t INFINITE_WAIT = 0xFFFFFFFF;

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // Gives a new top-level window its native side, titled title, and says its client size;
    // false when it cannot be had (a foreign window that does not exist, no screen).
    virtual bool attach(HWND window, const WindowPlacement& placement, const char* title,
                        int& width, int& height) = 0;
    // Lets go of the native side; the handle is not passed again after this.
    virtual void detach(HWND window) = 0;
    // Shows pixels in an attached window: a device's frame, or a dialog the window system
    // painted. The frame is of the window's client size as last reported.
    virtual bool present(HWND window, const FrameView& frame) = 0;
    // The pixels an attached window shows, to be written in place, as WindowPresenter lends
    // them; valid until the next call of the backend. False when it has none to lend.
    virtual bool lendPixels(HWND /*window*/, int /*width*/, int /*height*/,
                            WindowPixels& /*pixels*/) {
        return false;
    }
    // Waits at most timeoutMs (INFINITE_WAIT: without limit) for input and tells events what
    // arrived. True when something was told.
    virtual bool waitEvents(std::uint32_t timeoutMs, WindowEvents& events) = 0;
    // The metrics of a dialog font: the dialog base units, in pixels.
    virtual FontMetrics fontMetrics(const char* fontName, int pointSize) = 0;
    // Renders text in a dialog font, wrapped to wrapWidth pixels, shrink pixels smaller than the
    // font's size (for a text that does not fit its box); false, with image left as it was, when
    // there is no font to use. An empty text is an empty image.
    virtual bool renderText(const char* fontName, int pointSize, int shrink, const char* text,
                            int wrapWidth, TextImage& image) = 0;
    // Whether windows are seen by a user: if not, message boxes go to standard error.
    virtual bool showsWindows() const = 0;
    // A number for the screen that a window of this placement would show on: 0 on the first
    // screen, the only one of most machines, and another number on each other screen or monitor,
    // where a host runs one saver for each.
    virtual unsigned int screenNumber(const WindowPlacement& placement) const {
        (void)placement;
        return 0;
    }
};
