/*
 * Translates one SDL event into a window message with its two parameters, keeping SDL's window id
 * so that the caller can find the target. sdlInputMessage() picks the message by event type and
 * leaves key codes, button messages, coordinates and wheel turns to the small helpers above it.
 * Nothing is remembered between calls, and input is left unchanged when the result is false.
 */
#include "platform/display/SdlInputMessage.h"

#include <SDL2/SDL.h>
#include <algorithm>

namespace {
WPARAM virtualKey(SDL_Keycode key) {
    // SDL names letter keys by their lower-case character and virtual keys use the capital: 'c' is
    // 'A' + 2, 'C'. Digits have the same code in both.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<WPARAM>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<WPARAM>(key);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<WPARAM>(key - SDLK_F1);
    switch (key) {
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    default:
        // A key without a mapping still produces a message, under this catch-all code.
        return VK_OEM_OTHER;
    }
}

UINT buttonMessage(Uint8 button, bool down) {
    UINT base = button == SDL_BUTTON_RIGHT    ? WM_RBUTTONDOWN
                : button == SDL_BUTTON_MIDDLE ? WM_MBUTTONDOWN
                                              : WM_LBUTTONDOWN;
    // Each button's up message is numbered directly after its down message, as 0x0202 follows
    // 0x0201 for the left one.
    return down ? base : base + 1;
}

LPARAM point(int x, int y) {
    // x goes in the low word and y in the high one. A negative coordinate keeps its 16-bit
    // pattern, so -1 becomes 0xFFFF and must be read back as signed.
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The wheel's turn in the platform's units, up positive, in the high word.
WPARAM wheelTurn(const SDL_MouseWheelEvent& wheel) {
    float turn = wheel.preciseY;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        turn = -turn;
    // Fractions of a notch survive: a turn of 0.5 gives 60. Clamping comes first because
    // converting a float outside the 16-bit range is undefined.
    auto delta = static_cast<std::int16_t>(std::clamp(turn * WHEEL_DELTA, -32768.0f, 32767.0f));
    return MAKEWPARAM(0, static_cast<WORD>(delta));
}
} // namespace

bool sdlInputMessage(const SDL_Event& event, SdlInputMessage& input) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        input = {event.key.windowID, event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP,
                 virtualKey(event.key.keysym.sym), 0};
        return true;
    case SDL_MOUSEMOTION:
        input = {event.motion.windowID, WM_MOUSEMOVE,
                 (event.motion.state & SDL_BUTTON_LMASK) != 0 ? MK_LBUTTON : 0,
                 point(event.motion.x, event.motion.y)};
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        input = {event.button.windowID,
                 buttonMessage(event.button.button, event.type == SDL_MOUSEBUTTONDOWN),
                 event.type == SDL_MOUSEBUTTONDOWN ? MK_LBUTTON : 0,
                 point(event.button.x, event.button.y)};
        return true;
    case SDL_MOUSEWHEEL:
        input = {event.wheel.windowID, WM_MOUSEWHEEL, wheelTurn(event.wheel),
                 point(event.wheel.mouseX, event.wheel.mouseY)};
        return true;
    default:
        return false;
    }
}
