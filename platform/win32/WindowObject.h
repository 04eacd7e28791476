#pragma once
// What a window handle points to: the window system's record of one window or control. Only the
// window system reads or writes it; display backends know windows by their handles and report
// sizes and input through WindowEvents.

#include <string>
#include <vector>

#include "platform/frame/WindowPlacement.h"
#include "platform/win32/WinUser.h"

enum class WindowKind {
    Plain,  // a window with a window procedure of its own (the saver window)
    Dialog, // a dialog built from a template
    Static, // a static text
    PushButton,
    CheckBox, // an automatic check box
    Trackbar, // a horizontal trackbar
};

struct WindowObject {
    WindowKind kind = WindowKind::Plain;
    WNDPROC windowProc = nullptr;
    DLGPROC dialogProc = nullptr; // dialogs only
    WindowObject* parent = nullptr;
    std::vector<WindowObject*> children; // in creation order: template order for dialogs
    int id = 0;
    DWORD style = 0;
    std::string text;

    // Position in the parent's client area (controls) and client size, in pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Top-level windows: where the window shows, whether the display backend gave it a native
    // side, and (dialogs) whether its look changed since it was last painted.
    WindowPlacement placement;
    bool attached = false;
    bool needsPaint = false;

    // Controls.
    int rangeMin = 0;
    int rangeMax = 100;
    int position = 0;
    UINT checked = BST_UNCHECKED;
    bool pressed = false; // a push button or check box held down by the mouse

    // Dialogs.
    int averageCharWidth = 0;
    int charHeight = 0;
    std::string fontName;
    int pointSize = 0;
    WindowObject* focus = nullptr;
    WindowObject* captured = nullptr; // the control that the mouse holds
    int dragOffset = 0;               // where on the thumb a trackbar drag started
    int wheelRemainder = 0;           // a turn of the wheel short of a whole notch
    bool ended = false;
    INT_PTR result = 0;
    bool modal = false;
    LPARAM initParam = 0;

    bool destroying = false;
};
