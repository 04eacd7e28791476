// A tick allocates nothing: the timer message is made, dispatched, and the frame presented
// through the window system into the headless display without touching the heap. This test
// binary counts every allocation of the process.

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <vector>

#include "platform/display/HeadlessDisplay.h"
#include "platform/scrnsave/FpsOverlay.h"
#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/ManualTickClock.h"
#include "platform/win32/WindowCreation.h"
#include "platform/win32/WindowSystemPresenter.h"
#include "tests/support/AllocationCounter.h"

namespace {
std::vector<std::uint32_t> frame(32 * 24, 0x123456);
WindowSystemPresenter presenter;
// The presenter the ticks go through: the window system's, or the --fps text on top of it.
WindowPresenter* through = &presenter;

LRESULT CALLBACK presentingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        int width = 0;
        int height = 0;
        if (through->clientSize(window, width, height))
            through->present(window, FrameView{frame.data(), width, height, width});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(TickAllocationTest, TimerTicksAndPresentsAllocateNothing) {
    FpsOverlay overlay(presenter);
    for (WindowPresenter* way :
         {static_cast<WindowPresenter*>(&presenter), static_cast<WindowPresenter*>(&overlay)}) {
        through = way;
        SCOPED_TRACE(way == &presenter ? "plain" : "with the frame rate");
        HeadlessDisplay display(32, 24);
        ManualTickClock clock;
        setDisplayBackend(&display);
        setTickClock(&clock);
        HWND window =
            createTopLevelWindow(presentingProc, {PlacementKind::FullScreen, 0, 0, 0, ""});
        ASSERT_NE(window, nullptr);
        SetTimer(window, 1, 33, nullptr);
        MSG msg{};
        for (int i = 0; i < 3; ++i) { // the first frame sizes the window's memory
            GetMessageA(&msg, nullptr, 0, 0);
            DispatchMessageA(&msg);
        }
        long before = allocationCount();
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
            ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
            DispatchMessageA(&msg);
        }
        EXPECT_EQ(allocationCount() - before, 0);
        EXPECT_EQ(display.framesPresented(window), 203);
        DestroyWindow(window);
        setTickClock(nullptr);
        setDisplayBackend(nullptr);
    }
}
} // namespace
