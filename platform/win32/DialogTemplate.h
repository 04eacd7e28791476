#pragma once
// Dialog templates and string resources as data: what a module's resource section holds.
// The dialog manager builds a dialog from a DialogTemplate; positions and sizes are in dialog
// units, turned into pixels through the dialog's font.

#include "platform/win32/WinTypes.h"

// Window and control styles used by templates.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_SETFONT = 0x00000040;
constexpr DWORD DS_MODALFRAME = 0x00000080;
constexpr DWORD SS_LEFT = 0x00000000;
constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;

// Control class names.
inline constexpr const char* WC_STATIC = "Static";
inline constexpr const char* WC_BUTTON = "Button";
inline constexpr const char* TRACKBAR_CLASS = "msctls_trackbar32";

// The id of a control that has none of its own.
constexpr int IDC_STATIC = -1;

struct DialogItemTemplate {
    const char* className; // WC_STATIC, WC_BUTTON or TRACKBAR_CLASS
    int id;
    const char* text;
    short x;
    short y;
    short cx;
    short cy;
    DWORD style; // WS_CHILD | WS_VISIBLE and the class's own style bits
};

struct DialogTemplate {
    WORD resourceId;
    const char* caption;
    DWORD style;
    short x;
    short y;
    short cx;
    short cy;
    const char* fontName;
    WORD pointSize;
    const DialogItemTemplate* items; // in template order: creation and tab order
    int itemCount;
};

struct StringResource {
    UINT id;
    const char* text;
};

// What a module carries: its dialogs and its string table.
struct ModuleResources {
    const DialogTemplate* dialogs;
    int dialogCount;
    const StringResource* strings;
    int stringCount;
};

// A module instance: what HINSTANCE points to.
struct ModuleObject {
    const ModuleResources* resources;
};

// The program's own resources, defined by the program (resources/).
extern const ModuleResources programResources;
