#pragma once
// SDL's keyboard, mouse and wheel events as the window system's input messages.

#include <cstdint>

#include "platform/win32/WinUser.h"

union SDL_Event;

struct SdlInputMessage {
    std::uint32_t windowId; // SDL's id of the window the event is for
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// False for events that are not input the window system takes.
bool sdlInputMessage(const SDL_Event& event, SdlInputMessage& input);
