#pragma once
// What the dialog manager's parts share: building a dialog from its template, its modal loop
// and the keyboard and mouse handling of its controls.

#include "platform/win32/DialogTemplate.h"
#include "platform/win32/WindowObject.h"

const DialogTemplate* findDialogTemplate(HINSTANCE instance, LPCSTR templateName);
// Builds the dialog and its controls and sends WM_INITDIALOG; null when it cannot be shown.
HWND buildDialog(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC dialogProc,
                 LPARAM initParam, bool modal);
// Dispatches the thread's messages until the dialog ends, then destroys it.
INT_PTR runModalDialog(HWND dialog);
// Whether Tab stops at the control: it asks to, and it is not a static text.
bool isTabStop(const WindowObject* control);
// Keyboard and mouse on a dialog; true when the message was input and is handled.
bool handleDialogInput(WindowObject& dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The control procedure shared by every control class.
LRESULT CALLBACK controlWindowProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
