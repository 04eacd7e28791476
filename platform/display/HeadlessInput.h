#pragma once
// Input that a test gives the headless display: it arrives as the platform's input messages
// when the thread next waits for messages, the way real input does.

#include <deque>

#include "platform/win32/WinUser.h"

class HeadlessInput {
public:
    // Null window: the newest top-level window.
    void key(HWND window, WPARAM virtualKey, bool shift = false);
    void mouseMove(HWND window, int x, int y);
    // A left, right or middle button: WM_LBUTTONDOWN, WM_RBUTTONDOWN or WM_MBUTTONDOWN; the
    // matching button-up follows.
    void click(HWND window, UINT buttonDown, int x, int y);
    void focusLost(HWND window);
    void message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool empty() const { return pending.empty(); }
    bool take(MSG& msg);

private:
    std::deque<MSG> pending;
};
