// The default handling of the saver window: a full-screen saver ends on a key, a button, a
// real mouse move or the loss of focus; the other modes never end on input (but for Escape in
// an ordinary window, which is how one closes it).

#include <cstdlib>

#include "platform/scrnsave/SaverSession.h"
#include "platform/scrnsave/ScrnSave.h"

SaverSession& SaverSession::current() {
    static SaverSession session;
    return session;
}

namespace {
LRESULT close(HWND window) {
    SaverSession& session = SaverSession::current();
    if (!session.closing) {
        session.closing = true;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

bool movedTooFar(LPARAM lParam) {
    SaverSession& session = SaverSession::current();
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);
    if (!session.mouseSeen) {
        session.mouseSeen = true;
        session.mouseX = x;
        session.mouseY = y;
        return false;
    }
    return std::abs(x - session.mouseX) > SaverSession::mouseTolerance ||
           std::abs(y - session.mouseY) > SaverSession::mouseTolerance;
}
} // namespace

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SaverMode mode = SaverSession::current().mode;
    if (mode == SaverMode::FullScreen) {
        switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            return close(window);
        case WM_MOUSEMOVE:
            return movedTooFar(lParam) ? close(window) : 0;
        case WM_ACTIVATEAPP:
            return wParam == FALSE ? close(window) : 0;
        case WM_ACTIVATE:
            return LOWORD(wParam) == WA_INACTIVE ? close(window) : 0;
        default:
            break;
        }
    }
    if (mode == SaverMode::Window && message == WM_KEYDOWN && wParam == VK_ESCAPE)
        return close(window);
    return DefWindowProcA(window, message, wParam, lParam);
}
