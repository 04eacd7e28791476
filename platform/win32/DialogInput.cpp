// Keyboard and mouse on a dialog: focus and tab order, pressing buttons, toggling the check
// box, moving trackbars. Each change notifies the dialog procedure as the platform's controls do.

#include <algorithm>

#include "platform/win32/CommCtrl.h"
#include "platform/win32/ControlGeometry.h"
#include "platform/win32/DialogInternals.h"
#include "platform/win32/WindowInternals.h"

bool isTabStop(const WindowObject* control) {
    return (control->style & WS_TABSTOP) != 0 && control->kind != WindowKind::Static;
}

namespace {
void setFocus(WindowObject& dialog, WindowObject* control) {
    if (dialog.focus == control)
        return;
    dialog.focus = control;
    // The whole dialog is redrawn because the dotted rectangle leaves one control and appears on
    // another.
    invalidateWindow(&dialog);
}

void moveFocus(WindowObject& dialog, bool backwards) {
    std::vector<WindowObject*>& items = dialog.children;
    int count = static_cast<int>(items.size());
    if (count == 0)
        return;
    auto current = std::find(items.begin(), items.end(), dialog.focus);
    // With no control focused, the start is chosen so that the first step lands on the end where
    // the search should begin: index 0 going forwards, the last item going backwards.
    int start = current == items.end() ? (backwards ? 0 : count - 1)
                                       : static_cast<int>(current - items.begin());
    for (int step = 1; step <= count; ++step) {
        // The remainder of a negative number is negative in C++, hence the second wrap: from 0
        // backwards among 4 items, -1 % 4 is -1, plus 4 gives 3. The last step comes back to the
        // start, so a lone tab stop keeps the focus.
        int index = ((start + (backwards ? -step : step)) % count + count) % count;
        if (isTabStop(items[index])) {
            setFocus(dialog, items[index]);
            return;
        }
    }
}

void click(WindowObject& dialog, WindowObject& control) {
    if (control.kind == WindowKind::CheckBox) {
        // The state changes before the notification goes out, so a dialog procedure that asks for
        // it on BN_CLICKED reads the new one.
        control.checked = control.checked == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        invalidateWindow(&control);
    }
    SendMessageA(&dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control.id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(&control));
}

// Every move by key, wheel or mouse passes through here, so callers may hand in a position beyond
// the range. The dialog is told even when clamping leaves the position as it was.
void scroll(WindowObject& dialog, WindowObject& trackbar, WORD code, int newPosition) {
    trackbar.position = std::clamp(newPosition, trackbar.rangeMin, trackbar.rangeMax);
    invalidateWindow(&trackbar);
    // Only the two thumb codes carry the position, cut to 16 bits. For the others the high word is
    // 0, and the dialog procedure has to ask with TBM_GETPOS.
    WORD shown = code == TB_THUMBTRACK || code == TB_THUMBPOSITION
                     ? static_cast<WORD>(trackbar.position)
                     : 0;
    SendMessageA(&dialog, WM_HSCROLL, MAKEWPARAM(code, shown), reinterpret_cast<LPARAM>(&trackbar));
}

bool trackbarKey(WindowObject& dialog, WindowObject& trackbar, WPARAM key) {
    int position = trackbar.position;
    int page = ControlGeometry::pageSize(trackbar);
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        scroll(dialog, trackbar, TB_LINEUP, position - 1);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        scroll(dialog, trackbar, TB_LINEDOWN, position + 1);
        return true;
    case VK_PRIOR:
        scroll(dialog, trackbar, TB_PAGEUP, position - page);
        return true;
    case VK_NEXT:
        scroll(dialog, trackbar, TB_PAGEDOWN, position + page);
        return true;
    case VK_HOME:
        scroll(dialog, trackbar, TB_TOP, trackbar.rangeMin);
        return true;
    case VK_END:
        scroll(dialog, trackbar, TB_BOTTOM, trackbar.rangeMax);
        return true;
    default:
        return false;
    }
}

void keyDown(WindowObject& dialog, WPARAM key) {
    WindowObject* focus = liveWindow(dialog.focus);
    if (key == VK_TAB) {
        moveFocus(dialog, shiftKeyDown());
        return;
    }
    // Enter and Escape act as IDOK and IDCANCEL whichever control has the focus. Their lParam is
    // 0, as no control was clicked.
    if (key == VK_RETURN) {
        SendMessageA(&dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
    if (key == VK_ESCAPE) {
        SendMessageA(&dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    if (focus == nullptr)
        return;
    if (key == VK_SPACE &&
        (focus->kind == WindowKind::PushButton || focus->kind == WindowKind::CheckBox)) {
        click(dialog, *focus);
        return;
    }
    if (focus->kind == WindowKind::Trackbar)
        trackbarKey(dialog, *focus, key);
}

bool inside(const WindowObject& control, int x, int y) {
    return x >= control.x && y >= control.y && x < control.x + control.width &&
           y < control.y + control.height;
}

WindowObject* controlAt(WindowObject& dialog, int x, int y) {
    for (WindowObject* child : dialog.children) {
        // Static texts are passed over, so they never take a click. Where controls overlap, the
        // first in the dialog's list wins.
        if (child->kind != WindowKind::Static && inside(*child, x, y))
            return child;
    }
    return nullptr;
}

void buttonDown(WindowObject& dialog, int x, int y) {
    WindowObject* control = controlAt(dialog, x, y);
    if (control == nullptr)
        return;
    if (isTabStop(control))
        setFocus(dialog, control);
    if (control->kind == WindowKind::Trackbar) {
        RECT thumb = ControlGeometry::thumb(*control);
        int localX = x - control->x;
        if (localX >= thumb.left && localX < thumb.right) {
            dialog.captured = control;
            // The distance from the thumb's middle to the pointer is kept so that the thumb
            // doesn't jump when grabbed. With a thumb from 52 to 63 the middle is 57; pressing at
            // 60 stores 3, which mouseMove subtracts again.
            dialog.dragOffset = localX - (thumb.left + thumb.right) / 2;
        } else {
            // A press beside the thumb moves one page toward the pointer and captures nothing, so
            // moving the mouse afterwards has no effect on the trackbar.
            int page = ControlGeometry::pageSize(*control);
            if (localX < thumb.left)
                scroll(dialog, *control, TB_PAGEUP, control->position - page);
            else
                scroll(dialog, *control, TB_PAGEDOWN, control->position + page);
        }
        return;
    }
    // Buttons and check boxes only look pressed for now; buttonUp decides whether it was a click.
    dialog.captured = control;
    control->pressed = true;
    invalidateWindow(control);
}

void mouseMove(WindowObject& dialog, int x, int y) {
    WindowObject* control = liveWindow(dialog.captured);
    if (control == nullptr)
        return;
    if (control->kind == WindowKind::Trackbar) {
        int position = ControlGeometry::positionAt(*control, x - control->x - dialog.dragOffset);
        // Several pixels can map to one position, so the dialog hears of a drag only when the
        // position really changes.
        if (position != control->position)
            scroll(dialog, *control, TB_THUMBTRACK, position);
        return;
    }
    // The control stays captured while the pointer is off it: it springs up on leaving and goes
    // down again on return.
    bool over = inside(*control, x, y);
    if (over != control->pressed) {
        control->pressed = over;
        invalidateWindow(control);
    }
}

// A notch of the wheel moves the trackbar under the pointer, or else the one with the focus, by
// one line, away from the user toward the start of its range as the Up arrow does. A finer wheel
// adds up its turns until they make a notch.
void wheel(WindowObject& dialog, int delta, int x, int y) {
    WindowObject* control = controlAt(dialog, x, y);
    if (control == nullptr || control->kind != WindowKind::Trackbar)
        control = liveWindow(dialog.focus);
    if (control == nullptr || control->kind != WindowKind::Trackbar) {
        // A partial turn is dropped once there is no trackbar to move, so it can't add to a later
        // turn on one.
        dialog.wheelRemainder = 0;
        return;
    }
    dialog.wheelRemainder += delta;
    // With a WHEEL_DELTA of 120, three turns of 50 add up to 150: one line is moved and 30 stays
    // for the next message. A large delta moves several lines, with one notification for each.
    while (dialog.wheelRemainder >= WHEEL_DELTA) {
        dialog.wheelRemainder -= WHEEL_DELTA;
        scroll(dialog, *control, TB_LINEUP, control->position - 1);
    }
    while (dialog.wheelRemainder <= -WHEEL_DELTA) {
        dialog.wheelRemainder += WHEEL_DELTA;
        scroll(dialog, *control, TB_LINEDOWN, control->position + 1);
    }
}

void buttonUp(WindowObject& dialog, int x, int y) {
    WindowObject* control = liveWindow(dialog.captured);
    // The capture is cleared before any message goes out, so the dialog procedure runs with the
    // drag already over.
    dialog.captured = nullptr;
    if (control == nullptr)
        return;
    if (control->kind == WindowKind::Trackbar) {
        // The position was set while dragging; this tells the dialog that the thumb has been let
        // go, and where.
        scroll(dialog, *control, TB_THUMBPOSITION, control->position);
        return;
    }
    control->pressed = false;
    invalidateWindow(control);
    // Letting go outside the control cancels the click.
    if (inside(*control, x, y))
        click(dialog, *control);
}
} // namespace

bool handleDialogInput(WindowObject& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The coordinates are read as signed values, since a captured drag can go left of or above the
    // dialog. For key messages they mean nothing and go unused.
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_KEYDOWN:
        keyDown(dialog, wParam);
        return true;
    // These do nothing here but count as handled, so the caller is told that they were input.
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    case WM_MOUSEWHEEL:
        wheel(dialog, GET_WHEEL_DELTA_WPARAM(wParam), x, y);
        return true;
    case WM_LBUTTONDOWN:
        buttonDown(dialog, x, y);
        return true;
    case WM_MOUSEMOVE:
        mouseMove(dialog, x, y);
        return true;
    case WM_LBUTTONUP:
        buttonUp(dialog, x, y);
        return true;
    default:
        return false;
    }
}
