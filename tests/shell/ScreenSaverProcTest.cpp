// The saver window's procedure on the window system in memory, with a tick count the test drives:
// start-up, the pacing rule, a failed Direct3D start and its end, re-entry from an error box and
// the messages handed on to the library.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/d3d9/Direct3DCreate9.h"
#include "platform/scrnsave/SaverSession.h"
#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/ManualTickClock.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowCreation.h"
#include "scene/PlanetBody.h"
#include "scene/Trail.h"
#include "shell/Application.h"
#include "shell/ShellState.h"
#include "shell/diagnostics/WinClass.h"
#include "simulation/PlanetSystem.h"
#include "tests/shell/PacedPresenter.h"
#include "tests/support/BoxAnsweringDisplay.h"
#include "tests/support/ScopedWorkingDirectory.h"
#include "tests/support/TraceRecorder.h"

namespace {

const char* const traceFileName = "c:\\output.txt";

LPARAM pointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) |
                               (static_cast<std::uint32_t>(x) & 0xFFFF));
}

bool takeQueued(HWND window, UINT message) {
    MSG msg{};
    return PeekMessageA(&msg, window, message, message, PM_REMOVE) != FALSE;
}

class ScreenSaverProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        shellState() = ShellState{};
        SaverSession::current() = SaverSession{};
        setTickClock(&clock);
        drain();
    }
    void TearDown() override {
        if (window != nullptr && IsWindow(window) != FALSE) {
            DestroyWindow(window);
        }
        drain();
        // The program never frees its application; a test does, to leave the next one clean.
        delete shellState().application;
        shellState() = ShellState{};
        setDirect3DFactory(nullptr);
        setTickClock(nullptr);
    }
    static void drain() {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        }
    }

    void create() {
        window = createTopLevelWindow(ScreenSaverProc, WindowPlacement{PlacementKind::FullScreen, 0,
                                                                       1280, 1024, "Orbitalis"});
        ASSERT_NE(window, nullptr);
    }
    // One timer tick whose frame takes costMs on the tick count.
    void tick(DWORD costMs, WPARAM timerId = 1) {
        presenter.frameCostMs = costMs;
        EXPECT_EQ(ScreenSaverProc(window, WM_TIMER, timerId, 0), 0);
    }
    int starTrailLength() const {
        return shellState().application->getPlanetBody(0)->getTrail().getActiveLength();
    }
    long boxesSaying(const std::string& text) const {
        return std::count(boxes.texts.begin(), boxes.texts.end(), text);
    }

    ScopedWorkingDirectory directory;
    ManualTickClock clock{5000};
    PacedPresenter presenter{clock};
    BoxAnsweringDisplay boxes;
    TraceRecorder traces;
    HWND window = nullptr;
};

TEST_F(ScreenSaverProcTest, CreateStartsTheSaverAndTheThirtyThreeMillisecondTimer) {
    ScopedWorkingDirectory::writeFile(traceFileName, "left from an earlier run");
    create();

    const ShellState& shell = shellState();
    EXPECT_EQ(shell.detailCooldown, 5);
    EXPECT_EQ(shell.quitRequested, 0);
    ASSERT_NE(shell.window, nullptr);
    EXPECT_EQ(shell.window->getHwnd(), window);
    EXPECT_EQ(shell.window->getApplication(), shell.application);
    ASSERT_NE(shell.application->getPlanetSystem(), nullptr);
    EXPECT_EQ(shell.application->getPlanetSystem()->count(), 11); // no settings file: 10 planets
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_FALSE(traces.texts.empty());
    EXPECT_EQ(traces.texts.back(), "Hello");
    EXPECT_NE(std::find(traces.texts.begin(), traces.texts.end(), "App inited"),
              traces.texts.end());

    // The trace file is created (or emptied) in the current directory and stays empty.
    EXPECT_NE(shell.traceFile, nullptr);
    EXPECT_TRUE(std::filesystem::exists(directory.path() / traceFileName));
    EXPECT_EQ(ScopedWorkingDirectory::readFile(traceFileName), "");

    // The first message is timer 1, 33 ms later; nothing was drawn before it.
    const DWORD start = clock.now();
    MSG msg{};
    ASSERT_NE(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(clock.now() - start, 33u);
    EXPECT_EQ(presenter.presents, 0);

    DestroyWindow(window);
    EXPECT_EQ(shellState().window, nullptr);
    EXPECT_EQ(shellState().traceFile, nullptr);
    EXPECT_EQ(ScopedWorkingDirectory::readFile(traceFileName), "");
}

struct PacedTick {
    DWORD costMs;
    int cooldownAfter;
    int trailAfter; // the star's trail in use: shortened by each reduction, never by an increase
};

TEST_F(ScreenSaverProcTest, DetailFollowsTheTickTimeAtMostOnceInFiveTicks) {
    create();
    // The fifth tick straddles the wrap of the 32-bit tick count.
    clock.set(0xFFFFFFFFu - 147u - 19u);
    const PacedTick ticks[] = {
        // Ticks 1 to 4 change nothing, however long they take.
        {41, 4, 50},
        {24, 3, 50},
        {41, 2, 50},
        {41, 1, 50},
        // Tick 5: the cool-down reaches 0 and a slow tick reduces detail.
        {41, 5, 49},
        // The next four change nothing; the fifth after the change may reduce again.
        {100, 4, 49},
        {0, 3, 49},
        {41, 2, 49},
        {41, 1, 49},
        {41, 5, 48},
        // With the cool-down at 0, 40 ms and 25 ms change nothing and the cool-down stays 0.
        {30, 4, 48},
        {30, 3, 48},
        {30, 2, 48},
        {30, 1, 48},
        {40, 0, 48},
        {25, 0, 48},
        {40, 0, 48},
        // 24 ms increases detail (which a body does not pass to its trail).
        {24, 5, 48},
        {24, 4, 48},
        {41, 3, 48},
        {41, 2, 48},
        {41, 1, 48},
        {41, 5, 47},
    };
    int number = 0;
    for (const PacedTick& t : ticks) {
        ++number;
        tick(t.costMs);
        EXPECT_EQ(shellState().detailCooldown, t.cooldownAfter) << "tick " << number;
        EXPECT_EQ(starTrailLength(), t.trailAfter) << "tick " << number;
    }
    EXPECT_EQ(presenter.presents, number);
    EXPECT_EQ(shellState().quitRequested, 0);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ScreenSaverProcTest, ATimerMessageOfAnyIdIsATick) {
    create();
    for (WPARAM id : {WPARAM{2}, WPARAM{7}, WPARAM{0}, WPARAM{99}, WPARAM{1234}}) {
        tick(41, id);
    }
    EXPECT_EQ(presenter.presents, 5);
    EXPECT_EQ(shellState().detailCooldown, 5);
    EXPECT_EQ(starTrailLength(), 49);
}

TEST_F(ScreenSaverProcTest, OtherMessagesGoToTheLibraryUnchanged) {
    create();
    SaverSession::current().mode = SaverMode::FullScreen;

    // The library keeps the first mouse position it is given: the message's own coordinates.
    EXPECT_EQ(ScreenSaverProc(window, WM_MOUSEMOVE, 0, pointParam(100, 200)), 0);
    EXPECT_TRUE(SaverSession::current().end.mouseSeen());
    EXPECT_EQ(SaverSession::current().end.mouseX(), 100);
    EXPECT_EQ(SaverSession::current().end.mouseY(), 200);
    EXPECT_FALSE(takeQueued(window, WM_CLOSE));

    // Whether the saver ends depends on wParam; the close request goes to this window.
    EXPECT_EQ(ScreenSaverProc(window, WM_ACTIVATEAPP, TRUE, 0), 0);
    EXPECT_FALSE(takeQueued(window, WM_CLOSE));
    EXPECT_EQ(ScreenSaverProc(window, WM_ACTIVATEAPP, FALSE, 0), 0);
    EXPECT_TRUE(takeQueued(window, WM_CLOSE));

    // None of them was a tick, and the saver is still running.
    EXPECT_EQ(presenter.presents, 0);
    EXPECT_EQ(shellState().detailCooldown, 5);
    EXPECT_NE(shellState().window, nullptr);
}

struct FailedStart {
    const char* name;
    bool noDirect3D; // otherwise Direct3D comes up but its device cannot be had
    const char* firstBox;
};

void PrintTo(const FailedStart& failure, std::ostream* out) {
    *out << failure.name;
}

class FailedStartTest : public ScreenSaverProcTest,
                        public ::testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStartTest, ShowsWhyThenEndsOnTheFirstTickFreeingNothingTwice) {
    const FailedStart& failure = GetParam();
    if (failure.noDirect3D) {
        setDirect3DFactory([](UINT) -> IDirect3D9* { return nullptr; });
    } else {
        setWindowPresenter(nullptr); // a device needs a window it can present to
    }
    ::testing::internal::CaptureStdout();
    create();
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(boxes.texts, (std::vector<std::string>{failure.firstBox, "blah diggity"}));
    EXPECT_EQ(shellState().application->getPlanetSystem(), nullptr);
    EXPECT_EQ(printed.find("Required kinetic energy"), std::string::npos);
    EXPECT_EQ(traces.texts.back(), "Hello"); // start-up went on
    setWindowPresenter(&presenter);

    tick(0);
    EXPECT_EQ(boxes.texts.size(), 3u);
    EXPECT_EQ(boxes.texts.back(), "Direct 3D was not initialized");
    for (const std::string& caption : boxes.captions) {
        EXPECT_EQ(caption, "Error Occurred");
    }
    EXPECT_EQ(presenter.presents, 0);
    // The same tick sent WM_DESTROY: wrapper freed, trace file closed, quit posted, timer gone;
    // the pacing rule still ran afterwards.
    EXPECT_EQ(shellState().quitRequested, 1);
    EXPECT_EQ(shellState().window, nullptr);
    EXPECT_EQ(shellState().traceFile, nullptr);
    EXPECT_TRUE(takeQueued(nullptr, WM_QUIT));
    EXPECT_EQ(shellState().detailCooldown, 4);
    clock.advance(500);
    EXPECT_FALSE(takeQueued(window, WM_TIMER));
    EXPECT_EQ(ScopedWorkingDirectory::readFile(traceFileName), "");

    // The window's real end brings WM_DESTROY again, and then once more: nothing is freed or
    // closed twice (the sanitizer build would see it).
    EXPECT_EQ(ScreenSaverProc(window, WM_DESTROY, 0, 0), 0);
    EXPECT_TRUE(DestroyWindow(window) != FALSE);
    EXPECT_EQ(shellState().window, nullptr);
    EXPECT_EQ(shellState().traceFile, nullptr);
    EXPECT_NE(shellState().application, nullptr); // lives on until the process ends
}

INSTANTIATE_TEST_SUITE_P(
    Direct3D, FailedStartTest,
    ::testing::Values(FailedStart{"NoDirect3D", true, "Error starting Direct3D"},
                      FailedStart{"NoDevice", false, "could not create device"}),
    [](const ::testing::TestParamInfo<FailedStart>& info) { return info.param.name; });

TEST_F(ScreenSaverProcTest, ATickArrivingWhileItsErrorBoxIsOpenIsSkipped) {
    setDirect3DFactory([](UINT) -> IDirect3D9* { return nullptr; });
    create();
    boxes.texts.clear();

    // The first tick's box stays open for five timer periods: the timer's next ticks reach the
    // window from inside it.
    boxes.holdNextOpenForMs = 5 * 33;
    const DWORD start = clock.now();
    MSG msg{};
    int dispatched = 0;
    while (GetMessageA(&msg, nullptr, 0, 0) != FALSE && dispatched < 10) {
        DispatchMessageA(&msg);
        ++dispatched;
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(dispatched, 1); // the loop ended after the first tick
    EXPECT_GE(clock.now() - start, 5u * 33u);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Direct 3D was not initialized"}));
    EXPECT_EQ(shellState().window, nullptr);
    EXPECT_FALSE(shellState().tickInProgress);
}

} // namespace
