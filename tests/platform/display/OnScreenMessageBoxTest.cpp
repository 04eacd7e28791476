// The message box as a display that shows windows builds it: a dialog with the text and an OK
// button, which keeps the thread's timers ticking until it is answered from the keyboard, and
// which a quit message inside it closes on its way to the loop outside.

#include <gtest/gtest.h>
#include <string>

#include "platform/win32/ManualTickClock.h"
#include "platform/win32/WindowCreation.h"
#include "tests/support/BoxAnsweringDisplay.h"

namespace {
BoxAnsweringDisplay* display = nullptr;
int ticksInsideBox = 0;
bool quitInsideBox = false;

LRESULT CALLBACK tickingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER)
        return DefWindowProcA(window, message, wParam, lParam);
    if (display->boxOpen()) {
        ++ticksInsideBox;
        if (quitInsideBox)
            PostQuitMessage(4);
    }
    return 0;
}

class OnScreenMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = &answering;
        ticksInsideBox = 0;
        quitInsideBox = false;
        setTickClock(&clock);
        window = createTopLevelWindow(tickingProc, {PlacementKind::Windowed, 0, 100, 100, ""});
        ASSERT_NE(window, nullptr);
        SetTimer(window, 1, 33, nullptr);
    }
    void TearDown() override {
        DestroyWindow(window);
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        }
        setTickClock(nullptr);
        display = nullptr;
    }
    BoxAnsweringDisplay answering;
    ManualTickClock clock;
    HWND window = nullptr;
};

TEST_F(OnScreenMessageBoxTest, BoxIsADialogThatKeepsTicksComingAndClosesOnEnter) {
    answering.holdNextOpenForMs = 100;
    EXPECT_EQ(MessageBoxA(nullptr, "Direct 3D was not initialized", "Error Occurred", MB_OK), IDOK);
    EXPECT_GE(ticksInsideBox, 3);
    EXPECT_EQ(answering.captions, std::vector<std::string>{"Error Occurred"});
    EXPECT_EQ(answering.texts, std::vector<std::string>{"Direct 3D was not initialized"});
    EXPECT_EQ(answering.newestWindow(), window); // the box is gone
}

TEST_F(OnScreenMessageBoxTest, QuitInsideTheBoxClosesItAndReachesTheOuterLoop) {
    answering.holdNextOpenForMs = 100000; // only the quit message can close it
    quitInsideBox = true;
    // The box was not answered: it returns what a modal dialog ended by a quit message does (0).
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OK), 0);
    EXPECT_EQ(answering.newestWindow(), window);
    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 4u);
}
} // namespace
