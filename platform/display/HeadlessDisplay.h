#pragma once
// The display without a screen: windows live in memory, each presented frame is kept (and
// handed to a frame sink, such as the recorder writing PNG files), message boxes go to
// standard error, and input comes from a test through input().

#include <cstdint>
#include <vector>

#include "platform/display/FrameSink.h"
#include "platform/display/HeadlessInput.h"
#include "platform/win32/DisplayBackend.h"

class HeadlessDisplay : public DisplayBackend {
public:
    explicit HeadlessDisplay(int screenWidth = 1280, int screenHeight = 1024);

    bool attach(WindowObject& window) override;
    void detach(WindowObject& window) override;
    bool present(WindowObject& window, const FrameView& frame) override;
    void invalidate(WindowObject& window) override;
    bool waitEvents(DWORD timeoutMs) override;
    FontMetrics fontMetrics(const char* fontName, int pointSize) override;
    void textExtent(const char* fontName, int pointSize, const char* text, int maxWidth, int& width,
                    int& height) override;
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
        WindowObject* window;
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
