/*
 * Turns a test's keys, moves and clicks into messages in one first-in, first-out queue, which take
 * empties one at a time.
 */
#include "platform/display/HeadlessInput.h"

void HeadlessInput::key(HWND window, WPARAM virtualKey, bool shift) {
    // Shift goes down before the key and up after it, so it encloses both of the key's messages.
    if (shift)
        message(window, WM_KEYDOWN, VK_SHIFT, 0);
    message(window, WM_KEYDOWN, virtualKey, 0);
    message(window, WM_KEYUP, virtualKey, 0);
    if (shift)
        message(window, WM_KEYUP, VK_SHIFT, 0);
}

void HeadlessInput::mouseMove(HWND window, int x, int y) {
    // The casts keep the low 16 bits: an x of -1 is packed as 0xFFFF.
    message(window, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void HeadlessInput::click(HWND window, UINT buttonDown, int x, int y) {
    LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    message(window, WM_MOUSEMOVE, 0, at);
    message(window, buttonDown, MK_LBUTTON, at);
    // The platform numbers a button's up message one above its down message.
    message(window, buttonDown + 1, 0, at);
}

void HeadlessInput::focusLost(HWND window) {
    message(window, WM_ACTIVATEAPP, FALSE, 0);
}

void HeadlessInput::message(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    pending.push_back(MSG{window, msg, wParam, lParam, 0, {0, 0}});
}

bool HeadlessInput::take(MSG& msg) {
    if (pending.empty())
        return false;
    msg = pending.front();
    pending.pop_front();
    return true;
}
