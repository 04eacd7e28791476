#pragma once
// The display without a screen: windows live in memory, each presented frame is kept (and
// handed to a frame sink, such as the recorder writing PNG files), message boxes go to
// standard error, and input comes from a test through input(). Its font is a fixed grid of
// 6 x 13 pixel cells, each character a solid block, so painted dialogs show where text is.

#include <cstdint>
#include <vector>

#include "platform/display/FrameSink.h"
#include "platform/display/HeadlessInput.h"
#include "platform/frame/DisplayBackend.h"

class HeadlessDisplay : public DisplayBackend {
public:
    explicit HeadlessDisplay(int screenWidth = 1280, int screenHeight = 1024);

    bool attach(HWND window, const WindowPlacement& placement, const char* title, int& width,
                int& height) override;
    void detach(HWND window) override;
    bool present(HWND window, const FrameView& frame) override;
    bool waitEvents(std::uint32_t timeoutMs, WindowEvents& events) override;
    FontMetrics fontMetrics(const char* fontName, int pointSize) override;
    bool renderText(const char* fontName, int pointSize, int shrink, const char* text,
                    int wrapWidth, TextImage& image) override;
    bool showsWindows() const override { return false; }

    HeadlessInput& input() { return pendingInput; }
    void setFrameSink(FrameSink* sink) { frameSink = sink; }
    // The last frame presented to a window (empty when none) and how many came.
    const std::vector<std::uint32_t>& lastFrame(HWND window) const;
    long framesPresented(HWND window) const;
    // The newest top-level window, the one that input without a window goes to.
    HWND newestWindow() const;

private:
    struct Surface {
        HWND window;
        std::vector<std::uint32_t> pixels;
        long frames;
    };
    Surface* surfaceOf(HWND window);
    const Surface* surfaceOf(HWND window) const;

    int screenWidth;
    int screenHeight;
    std::vector<Surface> surfaces;
    HeadlessInput pendingInput;
    FrameSink* frameSink = nullptr;
};
