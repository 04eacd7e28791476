#pragma once
// A window's presenter for tests in which a frame costs time: every present moves the test's
// tick count on by frameCostMs, so the tick that drew the frame measures exactly that. Frames
// themselves are only counted; any live window has the given client size. Devices present
// through it while it lives.

#include "platform/frame/WindowPresenter.h"
#include "platform/win32/ManualTickClock.h"
#include "platform/win32/WinUser.h"

class PacedPresenter : public WindowPresenter {
public:
    explicit PacedPresenter(ManualTickClock& clock) : clock(clock) { setWindowPresenter(this); }
    PacedPresenter(const PacedPresenter&) = delete;
    PacedPresenter& operator=(const PacedPresenter&) = delete;
    ~PacedPresenter() override { setWindowPresenter(nullptr); }

    bool clientSize(HWND window, int& width, int& height) override {
        if (IsWindow(window) == FALSE) {
            return false;
        }
        width = clientWidth;
        height = clientHeight;
        return true;
    }
    bool present(HWND, const FrameView&) override {
        clock.advance(frameCostMs);
        ++presents;
        return true;
    }

    DWORD frameCostMs = 0;
    int presents = 0;
    int clientWidth = 64;
    int clientHeight = 48;

private:
    ManualTickClock& clock;
};
