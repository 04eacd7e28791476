#include "platform/windows/SaverWindow.h"

#include <scrnsave.h>

namespace {
constexpr char kClassName[] = "Orbitalis";
constexpr char kTitle[] = "Orbitalis";

LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = ScreenSaverProc(window, message, wParam, lParam);
    // However the window came to its end, the loop ends with it.
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return result;
}
} // namespace

bool registerSaverWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = saverWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Black until the first frame is drawn, as the frames are.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass) != 0;
}

HWND createFullScreenWindow(HINSTANCE instance) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return CreateWindowExA(WS_EX_TOPMOST, kClassName, kTitle, WS_POPUP | WS_VISIBLE, left, top,
                           width, height, nullptr, nullptr, instance, nullptr);
}

HWND createPreviewWindow(HINSTANCE instance, HWND parent) {
    RECT area{};
    if (GetClientRect(parent, &area) == FALSE)
        return nullptr;
    return CreateWindowExA(0, kClassName, kTitle, WS_CHILD | WS_VISIBLE, 0, 0, area.right,
                           area.bottom, parent, nullptr, instance, nullptr);
}

int runSaverWindow(HWND window) {
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // A saver that ended its own loop (Direct3D did not start) gets its window's end now.
    if (IsWindow(window) != FALSE)
        DestroyWindow(window);
    return static_cast<int>(message.wParam);
}
