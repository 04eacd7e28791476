#pragma once
// The --fps text: frames per second and the milliseconds of the last tick, drawn in the bottom
// left corner of every presented frame. It sits between the device and the window system's
// presenter and draws on a copy of each frame, so the frame the renderer finished is never
// changed and every mode, recording included, shows the same text.

#include <cstdint>
#include <vector>

#include "platform/frame/WindowPresenter.h"
#include "platform/win32/WinTypes.h"

class FpsOverlay : public WindowPresenter {
public:
    explicit FpsOverlay(WindowPresenter& inner) : inner(inner) {}

    bool clientSize(HWND window, int& width, int& height) override;
    bool present(HWND window, const FrameView& frame) override;

    // How long the last tick took, in milliseconds.
    void noteTick(DWORD milliseconds) { lastTickMs = milliseconds; }
    // Starts counting afresh, for a new saver window.
    void reset();
    // The text drawn on the last frame.
    const char* text() const { return shown; }

    // The box the text is drawn in, for a frame of the given size.
    struct Box {
        int x, y, width, height;
    };
    static Box textBox(int frameWidth, int frameHeight);

private:
    void drawText(int frameWidth, int frameHeight);
    // Copies the rectangle's part of the frame into the copy.
    void copyRows(const FrameView& frame, const FrameRect& rect);

    WindowPresenter& inner;
    std::vector<std::uint32_t> copy;
    std::vector<FrameRect> rects; // what changed in the copy
    int copyWidth = 0;
    // The frame the copy holds outside the text box; null source: none that a frame can follow.
    const void* copiedSource = nullptr;
    std::uint64_t copiedSerial = 0;
    DWORD lastTickMs = 0;
    DWORD countStart = 0;
    bool counting = false;
    int framesCounted = 0;
    int tenthsOfFps = -1; // not measured yet
    char shown[32] = "";
};
