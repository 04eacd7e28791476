// The message box as a display that shows windows builds it: a dialog with the text and an OK
// button, which keeps the thread's timers ticking until it is answered from the keyboard.

#include <gtest/gtest.h>
#include <string>

#include "platform/display/HeadlessDisplay.h"
#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/ManualTickClock.h"
#include "platform/win32/WindowCreation.h"
#include "platform/win32/WindowObject.h"

namespace {
// The headless display, but one that claims a user sees its windows.
class WatchedDisplay : public HeadlessDisplay {
public:
    bool showsWindows() const override { return true; }
};

WatchedDisplay* display = nullptr;
int ticksInsideBox = 0;
std::string boxCaption;
std::string boxText;
bool inBox = false;

LRESULT CALLBACK tickingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER)
        return DefWindowProcA(window, message, wParam, lParam);
    if (inBox) {
        WindowObject* box = display->newestWindow();
        if (++ticksInsideBox == 1 && box != nullptr && box->kind == WindowKind::Dialog) {
            boxCaption = box->text;
            boxText = box->children.empty() ? "" : box->children.front()->text;
        }
        if (ticksInsideBox == 3)
            display->input().key(box, VK_RETURN);
    }
    return 0;
}

TEST(OnScreenMessageBoxTest, BoxIsADialogThatKeepsTicksComingAndClosesOnEnter) {
    WatchedDisplay watched;
    ManualTickClock clock;
    display = &watched;
    setDisplayBackend(&watched);
    setTickClock(&clock);
    HWND window = createTopLevelWindow(tickingProc, {PlacementKind::Windowed, 0, 100, 100, ""});
    ASSERT_NE(window, nullptr);
    SetTimer(window, 1, 33, nullptr);
    inBox = true;
    EXPECT_EQ(MessageBoxA(nullptr, "Direct 3D was not initialized", "Error Occurred", MB_OK), IDOK);
    inBox = false;
    EXPECT_GE(ticksInsideBox, 3);
    EXPECT_EQ(boxCaption, "Error Occurred");
    EXPECT_EQ(boxText, "Direct 3D was not initialized");
    EXPECT_EQ(watched.newestWindow(), window); // the box is gone
    DestroyWindow(window);
    setTickClock(nullptr);
    setDisplayBackend(nullptr);
    display = nullptr;
}
} // namespace
