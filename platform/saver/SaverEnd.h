#pragma once
// How a saver comes to its end. A full-screen saver ends on a key, a mouse button, the mouse
// moved more than a few pixels from where it was first seen, or the loss of activation; the end
// is one request to close the saver window, however many such messages follow. Both builds'
// DefScreenSaverProc use this; the messages are each platform's own.

#include "platform/win32/WinUser.h"

class SaverEnd {
public:
    // How far the mouse may move, in pixels on either axis, before the saver ends: a window
    // that appears under a still mouse is told where it is, and a nudged desk is no user.
    static constexpr int mouseTolerance = 4;

    // Whether this message to the full-screen saver's window is the user's sign to end it.
    bool endsFullScreen(UINT message, WPARAM wParam, LPARAM lParam);

    // Asks the saver window to close, the first time only; returns 0 for the message that led
    // here.
    LRESULT close(HWND window);

    bool mouseSeen() const { return mouseSeen_; }
    int mouseX() const { return mouseX_; }
    int mouseY() const { return mouseY_; }

private:
    bool movedTooFar(LPARAM lParam);

    bool mouseSeen_ = false;
    int mouseX_ = 0;
    int mouseY_ = 0;
    bool closing_ = false;
};
