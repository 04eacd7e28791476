/*
 * Plays the program's part for the screen saver library: it supplies the saver's window procedure,
 * the configuration dialog, the options and the resources. A timer drives the saver window, and
 * each tick may present a gradient, run the test's hook and ask the window to close. Events go to
 * testSaverLog as short lines that tests compare word for word, so changing a text here breaks
 * them. Creating a window resets the tick count and the pixels, but neither the log nor the hooks.
 */
#include "tests/platform/scrnsave/TestSaver.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/frame/WindowPresenter.h"
#include "platform/scrnsave/ScreenSaverOption.h"
#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/DialogTemplate.h"

TestSaverHooks testSaverHooks;
std::vector<std::string> testSaverLog;
int testSaverTicks = 0;

namespace {
std::vector<std::uint32_t> pixels;
bool insideBox = false;
bool tickSeenInsideBox = false;

void print(const std::string& line) {
    if (std::getenv("TEST_SAVER_PRINT") != nullptr) {
        std::printf("%s\n", line.c_str());
        // Flushed so that a process reading this output through a pipe gets each line at once.
        std::fflush(stdout);
    }
}

void note(const std::string& line) {
    testSaverLog.push_back(line);
    print(line);
}

void presentFrame(HWND window, int tick) {
    WindowPresenter* presenter = windowPresenter();
    int width = 0;
    int height = 0;
    if (presenter == nullptr || !presenter->clientSize(window, width, height))
        return;
    std::size_t size = static_cast<std::size_t>(width) * height;
    // WM_CREATE empties pixels, so the first frame of a run logs its size right after CREATE.
    if (pixels.size() != size) {
        pixels.resize(size);
        note("SIZE " + std::to_string(width) + " " + std::to_string(height));
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red shifts with the tick and wraps at 256. At width 1280, x 1279 and tick 20 it is
            // 1359 * 255 / 1281 = 270, which the mask turns into 14.
            std::uint32_t r = static_cast<std::uint32_t>((x + tick * 4) * 255 / (width + 1)) & 0xFF;
            std::uint32_t g = static_cast<std::uint32_t>(y * 255 / (height + 1)) & 0xFF;
            pixels[static_cast<std::size_t>(y) * width + x] = (r << 16) | (g << 8) | 0x40;
        }
    }
    presenter->present(window, FrameView{pixels.data(), width, height, width});
}

const DWORD child = WS_CHILD | WS_VISIBLE;
// The order here is the Tab order: trackbar, check box, Ok, Cancel. The count in the dialog
// template below must match the number of entries.
const DialogItemTemplate items[] = {
    {WC_STATIC, testCaptionId, "Position: 0", 7, 7, 120, 10, child | SS_LEFT},
    {TRACKBAR_CLASS, testTrackbarId, "", 7, 20, 130, 15, child | WS_TABSTOP | TBS_NOTICKS},
    {WC_BUTTON, testCheckBoxId, "Check box", 7, 42, 100, 10, child | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTON, testOkId, "Ok", 7, 60, 50, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTON, testCancelId, "Cancel", 90, 60, 50, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
};
const DialogTemplate dialogs[] = {
    {DLG_SCRNSAVECONFIGURE, "Test dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0,
     150, 82, "MS Sans Serif", 8, items, 5},
};
const StringResource strings[] = {{1, "Test saver"}};
} // namespace

const ModuleResources programResources{dialogs, 1, strings, 1};

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        note("CREATE");
        testSaverTicks = 0;
        pixels.clear();
        SetTimer(window, 1, 33, nullptr);
        return 0;
    case WM_TIMER: {
        // Kept in a local because the message box below lets further ticks run inside this call
        // and raise the global; this call must still compare its own number.
        int tick = ++testSaverTicks;
        if (testSaverHooks.presents)
            presentFrame(window, tick);
        if (tick == 1)
            note("RUNNING");
        if (insideBox && !tickSeenInsideBox) {
            tickSeenInsideBox = true;
            note("TICK IN BOX");
        }
        // An error box from a tick, as the program shows one: the ticks go on inside it.
        if (tick == 3 && std::getenv("TEST_SAVER_MESSAGEBOX") != nullptr) {
            note("BOX OPEN");
            insideBox = true;
            int answer =
                MessageBoxA(nullptr, "Direct 3D was not initialized", "Error Occurred", MB_OK);
            insideBox = false;
            note("BOX CLOSED " + std::to_string(answer));
        }
        // Runs after the frame was presented, so input injected on tick 3 comes after the third
        // frame.
        if (testSaverHooks.onTick != nullptr)
            testSaverHooks.onTick(window, tick);
        // Ticks start at 1, so a closeOnTick of 0 never matches. The close is posted, not sent, so
        // this tick returns before the window goes.
        if (tick == testSaverHooks.closeOnTick)
            PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    case WM_DESTROY:
        note("DESTROY");
        KillTimer(window, 1);
        // Ends the message loop; without it the run would go on after its window is gone.
        PostQuitMessage(0);
        return 0;
    default:
        return DefScreenSaverProc(window, message, wParam, lParam);
    }
}

BOOL WINAPI RegisterDialogClasses(HANDLE instance) {
    const auto* module = static_cast<const ModuleObject*>(instance);
    // Comparing the address shows that the library passed the module holding this program's own
    // resources.
    note(module != nullptr && module->resources == &programResources ? "REGISTER" : "REGISTER bad");
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), 0};
    InitCommonControlsEx(&init);
    return testSaverHooks.registerResult;
}

BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        note("INIT " + std::to_string(lParam));
        SendDlgItemMessageA(dialog, testTrackbarId, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        return TRUE;
    case WM_HSCROLL: {
        LRESULT position = SendDlgItemMessageA(dialog, testTrackbarId, TBM_GETPOS, 0, 0);
        std::string text = "Position: " + std::to_string(position);
        SetDlgItemTextA(dialog, testCaptionId, text.c_str());
        note("HSCROLL " + std::to_string(LOWORD(wParam)) + " " + std::to_string(position));
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == testCheckBoxId)
            note("CHECK " + std::to_string(IsDlgButtonChecked(dialog, testCheckBoxId)));
        else
            note("COMMAND " + std::to_string(id));
        // Only these two buttons end the dialog; another id is logged and leaves it open.
        if (id == testOkId || id == testCancelId)
            EndDialog(dialog, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

namespace {
const ScreenSaverOption testOptions[] = {
    {"speed", "how fast", true, true, 1, 10},
    {"zoom", "how near", true, false, 0.5, 2.5},
    {"mirror", "mirrored", false, true, 0, 0},
};
} // namespace

const ScreenSaverOption* ScreenSaverOptions(int& count) {
    count = static_cast<int>(sizeof testOptions / sizeof testOptions[0]);
    return testOptions;
}

// The index is the position in testOptions, so the table's order matters. %g drops needless
// decimals: 3.0 is logged as "OPTION speed 3".
void ScreenSaverSetOption(int index, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "OPTION %s %g", testOptions[index].name, value);
    note(text);
}

const char* ScreenSaverHelpText() {
    return "Files: none.\n";
}

// Printed only: the log of the tests that run the library in their own process starts with the
// window's creation.
void ScreenSaverSetScreen(unsigned int screen) {
    print("SCREEN " + std::to_string(screen));
}
