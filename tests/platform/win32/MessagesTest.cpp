/*
 * Drives the window, message queue and timer functions through a real window whose procedure
 * writes down what it receives. Each test sets up timers or posts messages, runs the loop with
 * pump, then compares the recorded messages and ticks with exact values. The record lives in
 * globals, because a window procedure is a plain function that cannot reach the fixture, so SetUp
 * clears it before creating the window. Time comes from the fixture's manual clock, which starts
 * at 1000.
 */
#include <vector>

#include "platform/win32/WinBase.h"
#include "platform/win32/WindowCreation.h"
#include "platform/win32/WindowSystemEvents.h"
#include "tests/platform/win32/WindowSystemFixture.h"

namespace {
struct Seen {
    UINT message;
    WPARAM wParam;
    DWORD tick;
};
std::vector<Seen> seen;
int depth = 0;
int deepest = 0;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before it is handled, so an outer send stands ahead of the sends nested in it, and
    // the tick is the time of delivery.
    seen.push_back({message, wParam, GetTickCount()});
    if (message == WM_USER) {
        ++depth;
        deepest = std::max(deepest, depth);
        // Re-enters itself: a send is a plain call on the same thread.
        if (wParam > 0)
            SendMessageA(window, WM_USER, wParam - 1, lParam + 1);
        --depth;
        return lParam + 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class MessagesTest : public WindowSystemFixture {
protected:
    void SetUp() override {
        WindowSystemFixture::SetUp();
        // Must come before the window is created, or the WM_CREATE that tests expect at the front
        // would be wiped.
        seen.clear();
        window = createTopLevelWindow(recordingProc, {PlacementKind::Windowed, 0, 64, 48, "t"});
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // For a window the test already destroyed this just returns FALSE. The base TearDown then
        // drains what is still queued.
        DestroyWindow(window);
        WindowSystemFixture::TearDown();
    }
    std::vector<DWORD> timerTicks() const {
        std::vector<DWORD> ticks;
        for (const Seen& s : seen) {
            if (s.message == WM_TIMER)
                ticks.push_back(s.tick);
        }
        return ticks;
    }
    HWND window = nullptr;
};

TEST_F(MessagesTest, CreateSendsWmCreateFirstAndDestroySendsWmDestroyLast) {
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().message, WM_CREATE);
    RECT rect{};
    ASSERT_TRUE(GetClientRect(window, &rect));
    // The size asked for is that of the client area, 64 by 48, with no frame taken off.
    EXPECT_EQ(rect.right, 64);
    EXPECT_EQ(rect.bottom, 48);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(seen.back().message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    // The handle is stale from here on: a send answers 0 without reaching the procedure, and posts
    // and queries fail.
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_FALSE(GetClientRect(window, &rect));
}

TEST_F(MessagesTest, TimerFiresAtItsPeriod) {
    ASSERT_EQ(SetTimer(window, 1, 33, nullptr), 1u);
    // Nothing here advances the clock, so the expected ticks rely on the wait for a message moving
    // it to the next due time: 1000 + 33, then 33 more each time.
    pump(3);
    EXPECT_EQ(timerTicks(), (std::vector<DWORD>{1033, 1066, 1099}));
    for (const Seen& s : seen) {
        if (s.message == WM_TIMER) {
            EXPECT_EQ(s.wParam, 1u);
        }
    }
}

TEST_F(MessagesTest, LateTimerIsCoalescedIntoOneMessage) {
    // First due at 1033 but delivered at 2000. The next is counted from the delivery, giving 2033;
    // keeping to the original 33-tick grid would give 2023.
    SetTimer(window, 1, 33, nullptr);
    clock.advance(1000); // thirty periods pass while the thread is busy
    pump(2);
    // One message for all the missed periods, and the next a whole period later.
    EXPECT_EQ(timerTicks(), (std::vector<DWORD>{2000, 2033}));
}

TEST_F(MessagesTest, KillTimerStopsTicksAndReportsUnknownTimers) {
    SetTimer(window, 7, 50, nullptr);
    pump(1);
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 8));
    // With the timer gone, this gives pump a message to return with. The 500 ticks would cover ten
    // more periods if the timer still ran.
    PostMessageA(window, WM_NULL, 0, 0);
    clock.advance(500);
    pump(1);
    EXPECT_EQ(timerTicks().size(), 1u);
    // The address of an ordinary variable stands in for a handle that is no window; 0 means no
    // timer was set.
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(&seen), 1, 10, nullptr), 0u);
}

TEST_F(MessagesTest, SetTimerAgainReplacesThePeriod) {
    SetTimer(window, 1, 100, nullptr);
    SetTimer(window, 1, 20, nullptr);
    pump(2);
    EXPECT_EQ(timerTicks(), (std::vector<DWORD>{1020, 1040}));
}

TEST_F(MessagesTest, TimersRunAcrossTheTickCountWrap) {
    // 0xFFFFFFF0 + 33 wraps to 0x11, and the next is 0x32. Comparing due times as plain unsigned
    // numbers would take 0x11 as long past and fire at once.
    clock.set(0xFFFFFFF0u);
    SetTimer(window, 1, 33, nullptr);
    pump(2);
    EXPECT_EQ(timerTicks(), (std::vector<DWORD>{0x11u, 0x32u}));
}

TEST_F(MessagesTest, PostedMessagesComeBeforeTimersAndInOrder) {
    SetTimer(window, 1, 10, nullptr);
    // The timer is already due before either message is posted, so the order seen comes from
    // priority and not from time. seen[0] is the WM_CREATE from SetUp.
    clock.advance(10);
    PostMessageA(window, WM_USER + 1, 1, 0);
    PostMessageA(window, WM_USER + 1, 2, 0);
    pump(3);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[1].wParam, 1u);
    EXPECT_EQ(seen[2].wParam, 2u);
    EXPECT_EQ(seen[3].message, WM_TIMER);
}

TEST_F(MessagesTest, SendMessageIsSynchronousAndReentrant) {
    deepest = 0;
    // wParam counts down from 5 to 0, which makes six nested calls. The inner results are dropped,
    // so the answer is the outermost lParam + 1, 11.
    EXPECT_EQ(SendMessageA(window, WM_USER, 5, 10), 11);
    EXPECT_EQ(deepest, 6);
}

TEST_F(MessagesTest, QuitMessageEndsTheLoopWithItsCode) {
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    // pump returns the quit code as soon as it meets the quit message; -1 would mean it dispatched
    // all ten without one.
    EXPECT_EQ(pump(10), 3);
    // The posted message still came before the quit message.
    EXPECT_EQ(seen.back().message, WM_USER + 1);
}

TEST_F(MessagesTest, FullQueueRefusesPostsInsteadOfGrowing) {
    int accepted = 0;
    // The cap ends the loop even if no post is ever refused, so that case fails the check below
    // instead of hanging.
    while (PostMessageA(window, WM_NULL, 0, 0) != FALSE && accepted < 100000)
        ++accepted;
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 100000);
}

LRESULT CALLBACK refusingProc(HWND, UINT message, WPARAM, LPARAM) {
    // Answering -1 to WM_CREATE makes the creation fail, and the caller gets a null handle.
    return message == WM_CREATE ? -1 : 0;
}

TEST_F(MessagesTest, WindowThatRefusesWmCreateIsNotCreated) {
    EXPECT_EQ(createTopLevelWindow(refusingProc, {PlacementKind::Windowed, 0, 10, 10, ""}),
              nullptr);
}

int timerProcCalls = 0;
void CALLBACK countingTimerProc(HWND, UINT message, UINT_PTR, DWORD) {
    if (message == WM_TIMER)
        ++timerProcCalls;
}

TEST_F(MessagesTest, TimerWithProcedureCallsItInsteadOfTheWindow) {
    timerProcCalls = 0;
    SetTimer(window, 2, 15, countingTimerProc);
    pump(2);
    EXPECT_EQ(timerProcCalls, 2);
    EXPECT_TRUE(timerTicks().empty());
    // A posted WM_TIMER calls no procedure that was not set for it.
    MSG forged{window, WM_TIMER, 2, reinterpret_cast<LPARAM>(&timerProcCalls), 0, {0, 0}};
    DispatchMessageA(&forged);
    KillTimer(window, 2);
    // This one names a real procedure, but its timer has been killed, so the count stays at 2.
    MSG late{window, WM_TIMER, 2, reinterpret_cast<LPARAM>(countingTimerProc), 0, {0, 0}};
    DispatchMessageA(&late);
    EXPECT_EQ(timerProcCalls, 2);
}

// What a display backend reports reaches the window as the platform's messages, and nothing
// reaches a window that is gone.
TEST_F(MessagesTest, BackendEventsResizeAndPostToLiveWindowsOnly) {
    WindowSystemEvents events;
    events.resized(window, 300, 200);
    RECT client{};
    ASSERT_EQ(GetClientRect(window, &client), TRUE);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    MSG msg{};
    ASSERT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE), TRUE);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_SIZE));
    // Width goes in the low word and height in the high word: 300 + 200 * 65536 = 13107500.
    EXPECT_EQ(msg.lParam, MAKELPARAM(300, 200));

    EXPECT_TRUE(events.post(window, WM_KEYDOWN, VK_ESCAPE, 0));
    EXPECT_FALSE(events.post(nullptr, WM_KEYDOWN, VK_ESCAPE, 0));
    HWND gone = createTopLevelWindow(recordingProc, {PlacementKind::Windowed, 0, 8, 8, "g"});
    DestroyWindow(gone);
    EXPECT_FALSE(events.post(gone, WM_KEYDOWN, VK_ESCAPE, 0));
    events.resized(gone, 10, 10); // ignored, and no message for it
    // The key posted to the live window is the one message left; the empty queue after it shows
    // that the refused events left nothing behind.
    ASSERT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE), FALSE);
}
} // namespace
