/*
 * Reports a failure in a modal box, blocking the caller until it closes.
 */
#include "shell/diagnostics/ShowError.h"

#include "platform/win32/WinUser.h"

void showError(const char* text) {
    MessageBoxA(nullptr, text, "Error Occurred", MB_OK);
}
