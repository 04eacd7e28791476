#include <string>

#include "platform/win32/WinBase.h"
#include "platform/win32/WindowCreation.h"
#include "tests/platform/win32/WindowSystemFixture.h"

namespace {
int ticks = 0;
int ticksInsideBox = 0;
bool boxOpen = false;

LRESULT CALLBACK tickingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        ++ticks;
        if (boxOpen)
            ++ticksInsideBox;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Keeps the box open until the window has had three ticks from inside it.
class ThreeTickResponder : public MessageBoxResponder {
public:
    void opened(HWND, const char* text, const char* caption, UINT type) override {
        shownText = text;
        shownCaption = caption;
        shownType = type;
        boxOpen = true;
    }
    int answer() override {
        if (ticksInsideBox < 3)
            return 0;
        boxOpen = false;
        return IDOK;
    }
    std::string shownText;
    std::string shownCaption;
    UINT shownType = 99;
};

class MessageBoxTest : public WindowSystemFixture {};

TEST_F(MessageBoxTest, ModalBoxKeepsTimerTicksComing) {
    HWND window = createTopLevelWindow(tickingProc, {PlacementKind::Windowed, 0, 8, 8, ""});
    ASSERT_NE(window, nullptr);
    SetTimer(window, 1, 33, nullptr);
    ThreeTickResponder responder;
    setMessageBoxResponder(&responder);
    ticks = ticksInsideBox = 0;
    EXPECT_EQ(MessageBoxA(nullptr, "Direct 3D was not initialized", "Error Occurred", MB_OK), IDOK);
    EXPECT_EQ(ticksInsideBox, 3);
    EXPECT_EQ(responder.shownText, "Direct 3D was not initialized");
    EXPECT_EQ(responder.shownCaption, "Error Occurred");
    EXPECT_EQ(responder.shownType, MB_OK);
    DestroyWindow(window);
}

TEST_F(MessageBoxTest, QuitInsideTheBoxClosesItAndReachesTheOuterLoop) {
    class QuitOnce : public MessageBoxResponder {
    public:
        void opened(HWND, const char*, const char*, UINT) override { PostQuitMessage(4); }
        int answer() override { return 0; }
    } responder;
    setMessageBoxResponder(&responder);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OK), IDOK);
    setMessageBoxResponder(nullptr);
    EXPECT_EQ(pump(5), 4);
}

TEST_F(MessageBoxTest, WithoutAScreenTheBoxGoesToStandardErrorAndAnswersAtOnce) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Direct 3D was not initialized", "Error Occurred", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error Occurred: Direct 3D was not initialized\n"), std::string::npos);
}

TEST_F(MessageBoxTest, TickCountFollowsTheInstalledClockAndWraps) {
    clock.set(0xFFFFFFFFu);
    DWORD before = GetTickCount();
    clock.advance(2);
    EXPECT_EQ(GetTickCount(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(GetTickCount() - before), 2);
    setTickClock(nullptr);
    DWORD a = GetTickCount();
    DWORD b = GetTickCount();
    EXPECT_GE(static_cast<std::int32_t>(b - a), 0);
}
} // namespace
