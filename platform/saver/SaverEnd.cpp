/*
 * Decides which window messages end a full-screen saver and posts the request to close it. The
 * mouse's first position and the closing flag live in the object, so one object has to serve the
 * whole run.
 */
#include "platform/saver/SaverEnd.h"

#include <cstdint>
#include <cstdlib>

bool SaverEnd::endsFullScreen(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return true;
    case WM_MOUSEMOVE:
        return movedTooFar(lParam);
    case WM_ACTIVATEAPP:
        return wParam == FALSE;
    case WM_ACTIVATE:
        return LOWORD(wParam) == WA_INACTIVE;
    default:
        return false;
    }
}

bool SaverEnd::movedTooFar(LPARAM lParam) {
    // The client coordinates are the two signed 16-bit halves of lParam.
    const auto bits = static_cast<std::uintptr_t>(lParam);
    const int x = static_cast<std::int16_t>(bits & 0xffff);
    const int y = static_cast<std::int16_t>((bits >> 16) & 0xffff);
    // That first position stays the reference: seen at x = 100, the mouse may reach 104, and 105
    // ends the saver.
    if (!mouseSeen_) {
        mouseSeen_ = true;
        mouseX_ = x;
        mouseY_ = y;
        return false;
    }
    return std::abs(x - mouseX_) > mouseTolerance || std::abs(y - mouseY_) > mouseTolerance;
}

LRESULT SaverEnd::close(HWND window) {
    if (!closing_) {
        closing_ = true;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return 0;
}
