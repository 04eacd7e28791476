/*
 * Runs the saver from window messages: creation fills the shell state and starts a timer, timer
 * messages run application ticks, and destruction stops the timer and ends the message loop. The
 * time a tick takes steers the drawing detail. The handlers share one ShellState, and a tick that
 * asks to quit sends the destroy message itself.
 */
#include <cstdint>
#include <cstdio>

#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/WinBase.h"
#include "settings/RegularFile.h"
#include "shell/Application.h"
#include "shell/ShellState.h"
#include "shell/diagnostics/Trace.h"
#include "shell/diagnostics/WinClass.h"

namespace {

constexpr UINT_PTR frameTimerId = 1;
constexpr UINT frameTimerPeriodMs = 33;
constexpr std::int32_t detailCooldownTicks = 5;
// Ticks of 25 to 40 ms leave the detail alone, so that it does not swing back and forth around a
// single limit.
constexpr std::int32_t slowTickMs = 40;
constexpr std::int32_t fastTickMs = 25;

LRESULT onCreate(HWND hwnd) {
    ShellState& shell = shellState();
    shell.detailCooldown = detailCooldownTicks;
    // Created or emptied; a FIFO or device of that name is not touched (nor waited on).
    shell.traceFile = openRegularForWriting("c:\\output.txt");
    shell.window = new WinClass(hwnd);
    shell.application = new Application();
    shell.window->setApplication(shell.application);
    // The result is not needed here: if the renderer is not ready, the first tick's step shows the
    // error and asks to quit.
    shell.application->init(shell.window);
    trace("Hello");
    SetTimer(hwnd, frameTimerId, frameTimerPeriodMs, nullptr);
    return 0;
}

// Judges a tick only when the cooldown has reached 0: after it is set to 5, four ticks pass
// unjudged and the fifth may change the detail again.
void adaptDetail(ShellState& shell, std::int32_t elapsedMs) {
    if (shell.detailCooldown > 0) {
        --shell.detailCooldown;
    }
    if (shell.detailCooldown != 0) {
        return;
    }
    if (elapsedMs > slowTickMs) {
        shell.detailCooldown = detailCooldownTicks;
        shell.application->reduceDetail();
    } else if (elapsedMs < fastTickMs) {
        shell.detailCooldown = detailCooldownTicks;
        shell.application->increaseDetail();
    }
}

LRESULT onTimer(HWND hwnd) {
    ShellState& shell = shellState();
    if (shell.application == nullptr || shell.tickInProgress) {
        return 0;
    }
    shell.tickInProgress = true;

    const DWORD start = GetTickCount();
    shell.application->step(shell.quitRequested);
    const DWORD end = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms.
    const auto elapsedMs = static_cast<std::int32_t>(end - start);

    if (shell.quitRequested != 0) {
        // SendMessageA returns only after onDestroy has run; that frees the window wrapper but not
        // the Application, which adaptDetail still uses below.
        SendMessageA(hwnd, WM_DESTROY, 0, 0);
    }
    adaptDetail(shell, elapsedMs);

    shell.tickInProgress = false;
    return 0;
}

LRESULT onDestroy(HWND hwnd) {
    ShellState& shell = shellState();
    if (shell.application != nullptr) {
        shell.application->shutdown();
    }
    delete shell.window;
    shell.window = nullptr;
    if (shell.traceFile != nullptr) {
        std::fclose(shell.traceFile);
        shell.traceFile = nullptr;
    }
    KillTimer(hwnd, frameTimerId);
    PostQuitMessage(0);
    return 0;
}

} // namespace

ShellState& shellState() {
    static ShellState state;
    return state;
}

LRESULT WINAPI ScreenSaverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return onCreate(hwnd);
    case WM_TIMER:
        return onTimer(hwnd);
    case WM_DESTROY:
        return onDestroy(hwnd);
    default:
        return DefScreenSaverProc(hwnd, message, wParam, lParam);
    }
}
