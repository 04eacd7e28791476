#pragma once
// The screen saver library's contract: the program provides the functions below, the
// library provides its entry, the saver window and DefScreenSaverProc.

#include "platform/scrnsave/ScreenSaverOption.h"
#include "platform/win32/WinUser.h"

// Provided by the program.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI RegisterDialogClasses(HINSTANCE instance);
// The program's options (count of them in `count`), and where a given one goes: index into that
// table, and the value (0 for a switch).
const ScreenSaverOption* ScreenSaverOptions(int& count);
void ScreenSaverSetOption(int index, double value);
// What --help says after the options, about the program's own files; may be empty.
const char* ScreenSaverHelpText();

// Provided by the library: default handling of the saver window's messages, which ends a
// full-screen saver on user input.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The configuration dialog's template number.
constexpr WORD DLG_SCRNSAVECONFIGURE = 2003;
