#pragma once
// The screen saver library's contract: the program provides the three functions below, the
// library provides its entry, the saver window and DefScreenSaverProc.

#include "platform/win32/WinUser.h"

// Provided by the program.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI RegisterDialogClasses(HINSTANCE instance);

// Provided by the library: default handling of the saver window's messages, which ends a
// full-screen saver on user input.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The configuration dialog's template number.
constexpr WORD DLG_SCRNSAVECONFIGURE = 2003;
