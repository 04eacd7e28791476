#pragma once
// Where windows meet a screen. The window system keeps windows, messages and timers itself and
// asks its backend only for what needs a real display: native windows, frames on them, input
// and painting. Backends live in platform/display; with none installed, windows live in memory
// only and message boxes go to standard error.

#include "platform/d3d9/WindowPresenter.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowPlacement.h"

struct WindowObject;

struct FontMetrics {
    int averageCharWidth;
    int height;
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // Gives a new top-level window its native side and sets its client size; false when it
    // cannot be had (a foreign window that does not exist, no screen).
    virtual bool attach(WindowObject& window) = 0;
    virtual void detach(WindowObject& window) = 0;
    // Shows a frame of the window's client size.
    virtual bool present(WindowObject& window, const FrameView& frame) = 0;
    // A dialog's look changed; it is painted before the thread waits again.
    virtual void invalidate(WindowObject& window) = 0;
    // Waits at most timeoutMs (INFINITE_WAIT: without limit) for input and posts what arrives
    // as messages to its windows. True when something was posted.
    virtual bool waitEvents(DWORD timeoutMs) = 0;
    // The metrics of a dialog font and the extent of a text in it, in pixels.
    virtual FontMetrics fontMetrics(const char* fontName, int pointSize) = 0;
    virtual void textExtent(const char* fontName, int pointSize, const char* text, int maxWidth,
                            int& width, int& height) = 0;
    // Whether windows are seen by a user: if not, message boxes go to standard error.
    virtual bool showsWindows() const = 0;
};

constexpr DWORD INFINITE_WAIT = 0xFFFFFFFF;

// The backend the window system uses from now on; null returns to memory-only windows.
void setDisplayBackend(DisplayBackend* backend);
DisplayBackend* displayBackend();
