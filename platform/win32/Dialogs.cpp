// The dialog manager: dialogs built from templates, their modal loop and the dialog item calls.

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/win32/CommCtrl.h"
#include "platform/win32/DialogInternals.h"
#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/WindowInternals.h"

namespace {
// Used when a template names no font or gives a point size of 0.
constexpr const char* defaultFontName = "MS Sans Serif";
constexpr int defaultPointSize = 8;

// Class names match without regard to case. The low four style bits tell button types apart:
// 0x50010003 & 0x0F is 3, a check box, and any other value makes a push button. A null or unknown
// class falls through to Static.
WindowKind kindOf(const DialogItemTemplate& item) {
    const char* name = item.className != nullptr ? item.className : "";
    if (strcasecmp(name, WC_BUTTON) == 0)
        return (item.style & 0x0F) == BS_AUTOCHECKBOX ? WindowKind::CheckBox
                                                      : WindowKind::PushButton;
    if (strcasecmp(name, TRACKBAR_CLASS) == 0)
        return WindowKind::Trackbar;
    return WindowKind::Static;
}

// Keyboard and mouse handling gets each message first, and what it consumes never reaches the
// dialog procedure. The procedure may destroy the dialog, so the handle is looked up again before
// a close is turned into a Cancel command.
LRESULT CALLBACK dialogWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* dialog = liveWindow(handle);
    if (dialog == nullptr)
        return 0;
    if (handleDialogInput(*dialog, message, wParam, lParam))
        return 0;
    INT_PTR handled =
        dialog->dialogProc != nullptr ? dialog->dialogProc(handle, message, wParam, lParam) : FALSE;
    // The close box asks for Cancel, as the dialog manager of the platform does.
    if (message == WM_CLOSE && handled == FALSE && liveWindow(handle) != nullptr)
        SendMessageA(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return handled;
}

// Children stand in template order, so this is the first tab stop listed, or null when the dialog
// has none.
WindowObject* firstTabStop(WindowObject& dialog) {
    for (WindowObject* child : dialog.children) {
        if (isTabStop(child))
            return child;
    }
    return nullptr;
}
} // namespace

const DialogTemplate* findDialogTemplate(HINSTANCE instance, LPCSTR templateName) {
    if (instance == nullptr || instance->resources == nullptr || templateName == nullptr)
        return nullptr;
    auto value = reinterpret_cast<std::uintptr_t>(templateName);
    long id = -1;
    // A value below 0x10000 is the id itself and no address, so this test must come before
    // templateName[0] is read.
    if (value < 0x10000) {
        id = static_cast<long>(value);
    } else if (templateName[0] == '#') {
        char* end = nullptr;
        id = std::strtol(templateName + 1, &end, 10);
        // Digits must follow the '#' and run to the end: "#101" gives 101, while "#" and "#10x"
        // find nothing.
        if (end == templateName + 1 || *end != '\0')
            return nullptr;
    } else {
        return nullptr;
    }
    const ModuleResources& resources = *instance->resources;
    for (int i = 0; i < resources.dialogCount; ++i) {
        if (resources.dialogs[i].resourceId == id)
            return &resources.dialogs[i];
    }
    return nullptr;
}

// Creates the dialog and its controls in memory, attaches the dialog to the display, and only then
// sends WM_INITDIALOG, so the procedure finds every control in place. Returns null when attaching
// fails or when the procedure destroys the dialog during that message.
HWND buildDialog(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC dialogProc,
                 LPARAM initParam, bool modal) {
    WindowObject* dialog = windowRegistry().create();
    dialog->kind = WindowKind::Dialog;
    dialog->windowProc = dialogWindowProc;
    dialog->dialogProc = dialogProc;
    dialog->style = dialogTemplate.style;
    dialog->text = dialogTemplate.caption != nullptr ? dialogTemplate.caption : "";
    dialog->fontName =
        dialogTemplate.fontName != nullptr ? dialogTemplate.fontName : defaultFontName;
    dialog->pointSize = dialogTemplate.pointSize > 0 ? dialogTemplate.pointSize : defaultPointSize;
    dialog->modal = modal;
    dialog->initParam = initParam;
    (void)parent;

    DisplayBackend* backend = displayBackend();
    FontMetrics metrics{6, 13}; // the classic base units, for windows in memory only
    if (backend != nullptr)
        metrics = backend->fontMetrics(dialog->fontName.c_str(), dialog->pointSize);
    // At least 1, so that metrics of zero cannot shrink every size to nothing.
    dialog->averageCharWidth = std::max(1, metrics.averageCharWidth);
    dialog->charHeight = std::max(1, metrics.height);
    // A horizontal unit is a quarter of the average character width, a vertical one an eighth of
    // the height. Multiplying first keeps the fraction until the end: with metrics 6 and 13, a 50
    // x 14 button becomes 75 x 22 pixels.
    auto toX = [&](int units) { return units * dialog->averageCharWidth / 4; };
    auto toY = [&](int units) { return units * dialog->charHeight / 8; };
    dialog->width = toX(dialogTemplate.cx);
    dialog->height = toY(dialogTemplate.cy);
    dialog->placement =
        WindowPlacement{PlacementKind::Dialog, 0, dialog->width, dialog->height, nullptr};

    for (int i = 0; i < dialogTemplate.itemCount && dialogTemplate.items != nullptr; ++i) {
        const DialogItemTemplate& item = dialogTemplate.items[i];
        WindowObject* control = windowRegistry().create();
        control->kind = kindOf(item);
        control->windowProc = controlWindowProc;
        control->parent = dialog;
        control->id = item.id;
        control->style = item.style;
        control->text = item.text != nullptr ? item.text : "";
        control->x = toX(item.x);
        control->y = toY(item.y);
        control->width = toX(item.cx);
        control->height = toY(item.cy);
        // The order of this list decides which control firstTabStop picks and which one GetDlgItem
        // finds when ids repeat.
        dialog->children.push_back(control);
    }

    // The controls already exist at this point, so a failed attach has to retire them along with
    // the dialog.
    if (!attachWindow(dialog)) {
        for (WindowObject* child : dialog->children)
            windowRegistry().retire(child);
        windowRegistry().retire(dialog);
        return nullptr;
    }
    WindowObject* first = firstTabStop(*dialog);
    // The procedure gets the first tab stop in wParam. A nonzero answer accepts it as the focus,
    // unless the procedure has already set another; the dialog must still be live before its focus
    // is looked at.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) != FALSE &&
        liveWindow(dialog) != nullptr && dialog->focus == nullptr)
        dialog->focus = first;
    if (liveWindow(dialog) == nullptr)
        return nullptr;
    invalidateWindow(dialog);
    return dialog;
}

// Runs until EndDialog marks the dialog, the window disappears or a quit message arrives. The last
// two return 0. The handle is looked up on every pass because any dispatched message may destroy
// the window.
INT_PTR runModalDialog(HWND handle) {
    INT_PTR result = 0;
    for (;;) {
        WindowObject* dialog = liveWindow(handle);
        if (dialog == nullptr)
            return result;
        // Tested before waiting, so a dialog ended during WM_INITDIALOG closes without needing
        // another message.
        if (dialog->ended) {
            result = dialog->result;
            break;
        }
        MSG msg{};
        if (GetMessageA(&msg, nullptr, 0, 0) == FALSE) {
            // The quit message belongs to the loop outside; it ends the dialog on the way.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Both breaks lead here with the window possibly still live; EndDialog itself destroys
    // nothing.
    DestroyWindow(handle);
    return result;
}

// Returns -1 when no template matches or the dialog cannot be built, otherwise the value given to
// EndDialog, or 0 if it closed without one.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                        LPARAM initParam) {
    const DialogTemplate* dialogTemplate = findDialogTemplate(instance, templateName);
    if (dialogTemplate == nullptr)
        return -1;
    HWND dialog = buildDialog(*dialogTemplate, parent, dialogProc, initParam, true);
    if (dialog == nullptr)
        return -1;
    return runModalDialog(dialog);
}

// Returns as soon as the dialog is built; its messages are left to the caller's own loop.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                        LPARAM initParam) {
    const DialogTemplate* dialogTemplate = findDialogTemplate(instance, templateName);
    if (dialogTemplate == nullptr)
        return nullptr;
    return buildDialog(*dialogTemplate, parent, dialogProc, initParam, false);
}

// Only records the result, so the calling procedure can finish with its window intact. The modal
// loop acts on the mark before it fetches the next message.
BOOL EndDialog(HWND handle, INT_PTR result) {
    WindowObject* dialog = liveWindow(handle);
    if (dialog == nullptr || dialog->kind != WindowKind::Dialog)
        return FALSE;
    dialog->ended = true;
    dialog->result = result;
    return TRUE;
}

// Searches direct children only. Where several share an id, as controls with IDC_STATIC may, the
// first in template order is returned.
HWND GetDlgItem(HWND handle, int id) {
    WindowObject* dialog = liveWindow(handle);
    if (dialog == nullptr)
        return nullptr;
    for (WindowObject* child : dialog->children) {
        if (child->id == id)
            return child;
    }
    return nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    WindowObject* control = liveWindow(GetDlgItem(dialog, id));
    if (control == nullptr)
        return FALSE;
    control->text = text != nullptr ? text : "";
    invalidateWindow(control);
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount) {
    WindowObject* control = liveWindow(GetDlgItem(dialog, id));
    // maxCount counts the terminator, so it must be at least 1; otherwise maxCount - 1 would turn
    // into a huge unsigned length below.
    if (text == nullptr || maxCount <= 0)
        return 0;
    // Leaves the caller an empty string even when the control is missing.
    text[0] = '\0';
    if (control == nullptr)
        return 0;
    // Longer text is cut to fit: "Cancel" with maxCount 5 copies "Canc" and returns 4.
    std::size_t length = std::min(control->text.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(text, control->text.data(), length);
    text[length] = '\0';
    return static_cast<UINT>(length);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(GetDlgItem(dialog, id), message, wParam, lParam);
}

// Refuses controls other than check boxes, then changes the state by message so the control's own
// procedure does the work.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    WindowObject* control = liveWindow(GetDlgItem(dialog, id));
    if (control == nullptr || control->kind != WindowKind::CheckBox)
        return FALSE;
    SendMessageA(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    // The trackbar class is always there; the call only checks its record.
    return init != nullptr && init->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}
