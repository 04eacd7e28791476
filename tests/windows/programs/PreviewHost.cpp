// A small host for the saver's preview, as the display settings are: a window of its own, with
// the saver started inside it as "/p HWND". It waits for the saver's child window to fill its
// client area, visible, then destroys its own window and measures how long the saver takes to
// end. Usage: preview_host SAVER.scr. Prints what it saw; exits with 0 when the saver filled the
// window and ended within 2 seconds of it.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Wine's first start of a Direct3D program on a loaded machine takes seconds.
constexpr DWORD kPatienceMs = 120000;
constexpr DWORD kEndWithinMs = 2000;

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Handles what comes for this thread (the child's end sends messages here) until the process
// ends or the time is up; true when it ended.
bool pumpUntilEnded(HANDLE process, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= timeoutMs)
            return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        const DWORD woke =
            MsgWaitForMultipleObjects(1, &process, FALSE, timeoutMs - waited, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0)
            return true;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE)
            DispatchMessageA(&message);
    }
}

// The saver's window once it is a visible child covering the whole client area, else null.
HWND fillingChild(HWND host) {
    HWND child = GetWindow(host, GW_CHILD);
    if (child == nullptr || IsWindowVisible(child) == FALSE)
        return nullptr;
    RECT area{};
    RECT inner{};
    GetClientRect(host, &area);
    GetClientRect(child, &inner);
    return inner.right == area.right && inner.bottom == area.bottom ? child : nullptr;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_host SAVER.scr\n");
        return 2;
    }
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = hostProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = "PreviewHost";
    RegisterClassA(&windowClass);
    RECT frame{0, 0, kWidth, kHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND host = CreateWindowExA(0, "PreviewHost", "Preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                0, 0, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, instance, nullptr);
    if (host == nullptr) {
        std::printf("no host window\n");
        return 1;
    }

    // Windows passes the preview window's handle in decimal.
    std::string command =
        std::string("\"") + argv[1] + "\" /p " + std::to_string(reinterpret_cast<ULONG_PTR>(host));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION saver{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &saver) == FALSE) {
        std::printf("the saver could not be started: %s\n", command.c_str());
        return 1;
    }

    HWND child = nullptr;
    const DWORD start = GetTickCount();
    while (child == nullptr && GetTickCount() - start < kPatienceMs) {
        if (pumpUntilEnded(saver.hProcess, 50)) {
            std::printf("the saver ended before it filled the window\n");
            return 1;
        }
        child = fillingChild(host);
    }
    if (child == nullptr) {
        std::printf("no visible child window filled the preview window\n");
        TerminateProcess(saver.hProcess, 1);
        return 1;
    }
    char className[64] = "";
    GetClassNameA(child, className, sizeof className);
    std::printf("child window \"%s\" fills the %dx%d preview window\n", className, kWidth, kHeight);
    std::fflush(stdout);

    const DWORD destroyed = GetTickCount();
    DestroyWindow(host);
    const bool ended = pumpUntilEnded(saver.hProcess, 10000);
    const DWORD took = GetTickCount() - destroyed;
    if (!ended) {
        std::printf("the saver still runs 10 s after its window was destroyed\n");
        TerminateProcess(saver.hProcess, 1);
        return 1;
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(saver.hProcess, &exitCode);
    std::printf("the saver ended with status %lu, %lu ms after its window was destroyed\n",
                exitCode, took);
    return took <= kEndWithinMs ? 0 : 1;
}
