#pragma once
// Creating top-level windows: what the screen saver library needs of CreateWindow. WM_CREATE
// reaches the procedure before the call returns; -1 from it destroys the window again.

#include "platform/frame/WindowPlacement.h"
#include "platform/win32/WinUser.h"

// Null when the backend cannot show the window or WM_CREATE refused it.
HWND createTopLevelWindow(WNDPROC windowProc, const WindowPlacement& placement);
