#pragma once
// What the window system's parts share among themselves; not for callers of the API.

#include "platform/win32/MessageQueue.h"
#include "platform/win32/TimerTable.h"
#include "platform/win32/WindowRegistry.h"

WindowRegistry& windowRegistry();
MessageQueue& messageQueue();
TimerTable& timerTable();

// The live window behind a handle, or null.
WindowObject* liveWindow(HWND handle);
// The top-level window that holds a window (itself when it has no parent).
WindowObject* topLevelOf(WindowObject* window);
// Gives a new top-level window its native side on the installed backend, if there is one, and
// takes the client size the backend reports; false when the backend cannot show it.
bool attachWindow(WindowObject* window);
// Marks a window's top-level window to be painted again before the thread next waits.
void invalidateWindow(WindowObject* window);
// Paints every dialog whose look changed and hands its pixels to the backend.
void paintDialogs();
// Whether a Shift key is held, as of the last key message dispatched.
bool shiftKeyDown();
// Calls a window's procedure; the one way messages reach windows.
LRESULT callWindow(WindowObject* window, UINT message, WPARAM wParam, LPARAM lParam);
