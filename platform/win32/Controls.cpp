// The controls' own messages: trackbar range and position, check box state.

#include <algorithm>

#include "platform/win32/CommCtrl.h"
#include "platform/win32/DialogInternals.h"
#include "platform/win32/WindowInternals.h"

namespace {
void clampPosition(WindowObject& trackbar) {
    // std::clamp needs rangeMin to be no greater than rangeMax, which TBM_SETRANGE ensures before
    // it calls this.
    trackbar.position = std::clamp(trackbar.position, trackbar.rangeMin, trackbar.rangeMax);
}

LRESULT trackbarMessage(WindowObject& trackbar, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TBM_GETPOS:
        return trackbar.position;
    case TBM_GETRANGEMIN:
        return trackbar.rangeMin;
    case TBM_GETRANGEMAX:
        return trackbar.rangeMax;
    case TBM_SETRANGE:
        // The range arrives as two unsigned 16-bit halves of lParam, minimum in the low one. A
        // maximum below the minimum is raised to it, giving an empty range.
        trackbar.rangeMin = LOWORD(static_cast<std::uintptr_t>(lParam));
        trackbar.rangeMax =
            std::max<int>(trackbar.rangeMin, HIWORD(static_cast<std::uintptr_t>(lParam)));
        clampPosition(trackbar);
        break;
    case TBM_SETPOS:
        // LPARAM can be wider than int, so the value is limited before the cast; otherwise a huge
        // one could wrap round to the wrong end of the range.
        trackbar.position = static_cast<int>(std::clamp<LPARAM>(lParam, -0x7FFFFFFF, 0x7FFFFFFF));
        clampPosition(trackbar);
        break;
    default:
        return 0;
    }
    // Only the two setting messages get here, and for both wParam is the redraw flag.
    if (wParam != FALSE)
        invalidateWindow(&trackbar);
    return 0;
}
} // namespace

LRESULT CALLBACK controlWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* control = liveWindow(handle);
    if (control == nullptr)
        return 0;
    switch (control->kind) {
    case WindowKind::Trackbar:
        return trackbarMessage(*control, message, wParam, lParam);
    case WindowKind::CheckBox:
        if (message == BM_GETCHECK)
            return control->checked;
        if (message == BM_SETCHECK) {
            // Any state other than BST_CHECKED is stored as unchecked, so the box has just two
            // states.
            control->checked = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
            invalidateWindow(control);
        }
        return 0;
    default:
        return 0;
    }
}
