#pragma once
// The screen saver library's contract, as the Windows SDK declares it: the program provides
// ScreenSaverProc, ScreenSaverConfigureDialog and RegisterDialogClasses; the library provides
// its entry, the saver window and DefScreenSaverProc. The library calls the program's functions
// with C linkage, so they are declared so here too.

#include "platform/win32/WinUser.h"

extern "C" {
// Provided by the program.
LRESULT WINAPI ScreenSaverProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI ScreenSaverConfigureDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI RegisterDialogClasses(HANDLE hInst);

// Provided by the library: default handling of the saver window's messages, which ends a
// full-screen saver on user input.
LRESULT WINAPI DefScreenSaverProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
}

// The configuration dialog's template number.
constexpr WORD DLG_SCRNSAVECONFIGURE = 2003;
