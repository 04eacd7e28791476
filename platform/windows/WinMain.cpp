// The library's entry on Windows: the mode Windows asks for on the command line, run in the
// user's own folder for the saver.

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <scrnsave.h>
#include <string>

#include "platform/saver/WindowsMode.h"
#include "platform/windows/SaverFolder.h"
#include "platform/windows/SaverRun.h"
#include "platform/windows/SaverWindow.h"

namespace {
constexpr char kCaption[] = "Orbitalis";

const char* const kUsage = "Orbitalis is a screen saver. Windows starts it as:\n"
                           "  (none), /c, /c:HANDLE   the configuration dialog\n"
                           "  /s                      full screen\n"
                           "  /p HANDLE, /l HANDLE    inside the window HANDLE\n"
                           "  /a                      nothing (a password change)";

HWND windowOf(unsigned long handle) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
}

INT_PTR CALLBACK configureDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

int runConfiguration(HINSTANCE instance, unsigned long owner) {
    HWND parent = owner != 0 && IsWindow(windowOf(owner)) != FALSE ? windowOf(owner) : nullptr;
    if (RegisterDialogClasses(instance) == FALSE)
        return 0;
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE),
                                           parent, configureDialogProc, 0);
    if (result == -1) {
        MessageBoxA(parent, "The configuration dialog could not be shown.", kCaption,
                    MB_OK | MB_ICONERROR);
        return 1;
    }
    return 0;
}

int runSaver(HINSTANCE instance, const WindowsMode& mode) {
    if (!registerSaverWindowClass(instance))
        return 1;
    HWND window = nullptr;
    if (mode.kind == WindowsMode::FullScreen) {
        ShowCursor(FALSE);
        window = createFullScreenWindow(instance);
    } else {
        // The preview window may be gone before the saver got here: nothing to draw in.
        HWND parent = windowOf(mode.window);
        if (IsWindow(parent) == FALSE)
            return 2;
        window = createPreviewWindow(instance, parent);
    }
    return window != nullptr ? runSaverWindow(window) : 1;
}
} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WindowsMode mode;
    const std::string error = parseWindowsCommandLine(__argc, __argv, mode);
    if (!error.empty()) {
        const std::string text = error + ".\n\n" + kUsage;
        MessageBoxA(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONERROR);
        return 2;
    }
    SaverRun::current().mode = mode;
    if (mode.kind == WindowsMode::PasswordChange)
        return 0;
    // Where the folder cannot be had, the saver still runs, in the folder it was started in.
    enterSaverFolder();
    if (mode.kind == WindowsMode::Configure)
        return runConfiguration(instance, mode.window);
    return runSaver(instance, mode);
}
