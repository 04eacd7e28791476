// The default handling of the saver window. A full-screen saver ends on a key, a button, a real
// mouse move or the loss of activation, keeps the cursor hidden over itself, and refuses the
// system's requests to start a screen saver or to close from the window menu while it runs. A
// preview never ends on input: it ends with the window it is drawn in.

#include <windows.h>

#include <scrnsave.h>

#include "platform/windows/SaverRun.h"

SaverRun& SaverRun::current() {
    static SaverRun run;
    return run;
}

namespace {
// The command of WM_SYSCOMMAND is in the upper 12 bits; the lower 4 are the system's own.
WPARAM systemCommand(WPARAM wParam) {
    return wParam & 0xFFF0;
}
} // namespace

LRESULT WINAPI DefScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    SaverRun& run = SaverRun::current();
    // A saver that is running (or previewed) is the screen saver: no second one starts.
    if (msg == WM_SYSCOMMAND && systemCommand(wParam) == SC_SCREENSAVE)
        return 0;
    if (run.mode.kind == WindowsMode::FullScreen) {
        if (msg == WM_SETCURSOR) {
            SetCursor(nullptr);
            return TRUE;
        }
        if (msg == WM_SYSCOMMAND && systemCommand(wParam) == SC_CLOSE)
            return 0;
        if (run.end.endsFullScreen(msg, wParam, lParam))
            return run.end.close(hWnd);
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}
