// The default handling of the saver window: a full-screen saver ends on a key, a button, a
// real mouse move or the loss of focus; the other modes never end on input (but for Escape in
// an ordinary window, which is how one closes it).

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
} // namespace

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SaverSession& session = SaverSession::current();
    if (session.mode == SaverMode::FullScreen && session.input.endsSaver(message, wParam, lParam))
        return close(window);
    if (session.mode == SaverMode::Window && message == WM_KEYDOWN && wParam == VK_ESCAPE)
        return close(window);
    return DefWindowProcA(window, message, wParam, lParam);
}
