// A screen saver that only configures: the screen saver library's entry and dialog handling with
// the real configuration dialog and resources, and a saver window procedure that leaves
// everything to the library. Lets the dialog be tested as a program before the saver itself is
// linked.

#include "platform/scrnsave/ScreenSaverOption.h"
#include "platform/scrnsave/ScrnSave.h"

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefScreenSaverProc(window, message, wParam, lParam);
}

const ScreenSaverOption* ScreenSaverOptions(int& count) {
    count = 0;
    return nullptr;
}

void ScreenSaverSetOption(int, double) {}

const char* ScreenSaverHelpText() {
    return "";
}

void ScreenSaverSetScreen(unsigned int) {}
