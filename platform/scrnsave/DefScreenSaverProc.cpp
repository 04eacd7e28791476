// The default handling of the saver window: a full-screen saver ends on a key, a button, a
// real mouse move or the loss of focus; the other modes never end on input (but for Escape in
// an ordinary window, which is how one closes it).

#include "platform/scrnsave/SaverSession.h"
#include "platform/scrnsave/ScrnSave.h"

SaverSession& SaverSession::current() {
    static SaverSession session;
    return session;
}

LRESULT WINAPI DefScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    SaverSession& session = SaverSession::current();
    if (session.mode == SaverMode::FullScreen && session.end.endsFullScreen(msg, wParam, lParam))
        return session.end.close(hWnd);
    if (session.mode == SaverMode::Window && msg == WM_KEYDOWN && wParam == VK_ESCAPE)
        return session.end.close(hWnd);
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}
