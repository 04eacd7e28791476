#pragma once
// A clean window system for each test: a tick count the test drives, no backend, no windows
// left behind and an empty queue afterwards.

#include <gtest/gtest.h>

#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/ManualTickClock.h"
#include "platform/win32/TickClock.h"
#include "platform/win32/WinUser.h"

class WindowSystemFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setTickClock(&clock);
        drain();
    }
    void TearDown() override {
        drain();
        setTickClock(nullptr);
        setDisplayBackend(nullptr);
    }
    static void drain() {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        }
    }
    // Dispatches messages until the quit message or until count messages were dispatched.
    static int pump(int count) {
        MSG msg{};
        for (int i = 0; i < count; ++i) {
            if (GetMessageA(&msg, nullptr, 0, 0) == FALSE)
                return static_cast<int>(msg.wParam);
            DispatchMessageA(&msg);
        }
        return -1;
    }

    ManualTickClock clock{1000};
};
