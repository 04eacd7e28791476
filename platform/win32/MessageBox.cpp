// The modal message box. It keeps the thread's messages flowing while it is open, so a timer
// can reach its window's procedure from inside the box.

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/win32/DialogInternals.h"
#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/WindowInternals.h"

namespace {
constexpr const char* boxFont = "MS Sans Serif";
constexpr int boxPointSize = 8;

INT_PTR CALLBACK messageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(box, IDOK);
        return TRUE;
    }
    return FALSE;
}

int showOnScreen(DisplayBackend& backend, const char* text, const char* caption) {
    FontMetrics metrics = backend.fontMetrics(boxFont, boxPointSize);
    int unitX = std::max(1, metrics.averageCharWidth);
    int unitY = std::max(1, metrics.height);
    // The box is sized to the text as the backend renders it.
    TextImage image;
    backend.renderText(boxFont, boxPointSize, 0, text, 60 * unitX, image);
    int textWidth = image.width;
    int textHeight = image.height;
    // Pixels to dialog units, rounded up so the text always fits.
    auto unitsX = [&](int pixels) { return static_cast<short>((pixels * 4 + unitX - 1) / unitX); };
    auto unitsY = [&](int pixels) { return static_cast<short>((pixels * 8 + unitY - 1) / unitY); };
    short textCx = std::max<short>(unitsX(textWidth), 60);
    short textCy = std::max<short>(unitsY(textHeight), 8);
    short boxCx = static_cast<short>(textCx + 14);
    short boxCy = static_cast<short>(textCy + 7 + 7 + 14 + 7);
    const DialogItemTemplate items[] = {
        {WC_STATIC, IDC_STATIC, text, 7, 7, textCx, textCy, WS_CHILD | WS_VISIBLE | SS_LEFT},
        {WC_BUTTON, IDOK, "OK", static_cast<short>((boxCx - 50) / 2),
         static_cast<short>(textCy + 14), 50, 14,
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    };
    const DialogTemplate box{0,     caption, WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                             0,     0,       boxCx,
                             boxCy, boxFont, boxPointSize,
                             items, 2};
    HWND dialog = buildDialog(box, nullptr, messageBoxProc, 0, true);
    if (dialog == nullptr) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return IDOK;
    }
    return static_cast<int>(runModalDialog(dialog));
}
} // namespace

// Every box has one OK button and no icon, whatever type asks for: the program's boxes only
// report errors.
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    const char* shownText = text != nullptr ? text : "";
    const char* shownCaption = caption != nullptr ? caption : "Error";
    DisplayBackend* backend = displayBackend();
    if (backend == nullptr || !backend->showsWindows()) {
        std::fprintf(stderr, "%s: %s\n", shownCaption, shownText);
        std::fflush(stderr);
        return IDOK;
    }
    return showOnScreen(*backend, shownText, shownCaption);
}
