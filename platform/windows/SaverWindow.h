#pragma once
// The saver window: over the whole virtual screen (every monitor) for /s, or a child filling
// the preview window for /p and /l. Its procedure hands every message to the program's
// ScreenSaverProc, WM_CREATE first and WM_DESTROY last.

#include <windows.h>

// Registers the saver window's class; false when that fails.
bool registerSaverWindowClass(HINSTANCE instance);

// A topmost pop-up window over every monitor, or null.
HWND createFullScreenWindow(HINSTANCE instance);

// A visible child window filling the client area of parent, or null.
HWND createPreviewWindow(HINSTANCE instance, HWND parent);

// Runs the message loop until the quit message, ends the window if the saver has not, and
// returns the quit message's exit code.
int runSaverWindow(HWND window);
