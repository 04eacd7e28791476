/*
 * Keeps one in-memory surface for each attached window and answers the backend calls from that
 * list. attach settles the size and adds the entry, present copies a frame into it and then passes
 * the frame on to the sink, and the copy can be read back until detach removes it. Waiting moves
 * queued input into the window events and, when none was posted, lets the tick clock sleep
 * instead.
 */
#include "platform/display/HeadlessDisplay.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/TickClock.h"

namespace {
constexpr int charWidth = 6;
constexpr int lineHeight = 13;
// lastFrame returns a reference, so a window without a surface needs an empty vector that outlives
// the call.
const std::vector<std::uint32_t> noFrame;
} // namespace

HeadlessDisplay::HeadlessDisplay(int width, int height)
    : screenWidth(width), screenHeight(height) {}

bool HeadlessDisplay::attach(HWND window, const WindowPlacement& placement, const char*, int& width,
                             int& height) {
    switch (placement.kind) {
    case PlacementKind::FullScreen:
    case PlacementKind::Root:
        width = screenWidth;
        height = screenHeight;
        break;
    case PlacementKind::Windowed:
    case PlacementKind::Dialog:
        // Each side falls back by itself when it is zero or negative: 320 x 0 becomes 320 x 600.
        width = placement.width > 0 ? placement.width : 800;
        height = placement.height > 0 ? placement.height : 600;
        break;
    case PlacementKind::Embedded:
        return false; // there are no foreign windows without a screen
    }
    // The surface starts without pixels, and the first frame sizes it. Adding at the end keeps the
    // list in order of attachment, which newestWindow relies on.
    surfaces.push_back(Surface{window, {}, 0});
    return true;
}

void HeadlessDisplay::detach(HWND window) {
    std::erase_if(surfaces, [&](const Surface& s) { return s.window == window; });
}

bool HeadlessDisplay::present(HWND window, const FrameView& frame) {
    Surface* surface = surfaceOf(window);
    if (surface == nullptr)
        return false;
    std::size_t size = static_cast<std::size_t>(frame.width) * frame.height;
    if (surface->pixels.size() != size)
        surface->pixels.resize(size);
    // Source rows lie pitch pixels apart, while the copy's rows touch. With a width of 3 and a
    // pitch of 4, row 2 is read from pixel 8 and written at pixel 6.
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(surface->pixels.data() + static_cast<std::size_t>(y) * frame.width,
                    frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch,
                    static_cast<std::size_t>(frame.width) * sizeof(std::uint32_t));
    ++surface->frames;
    // Called after the copy and the count, so a sink that asks for the last frame already gets
    // this one.
    if (frameSink != nullptr)
        frameSink->frame(window, frame);
    return true;
}

bool HeadlessDisplay::waitEvents(std::uint32_t timeoutMs, WindowEvents& events) {
    bool posted = false;
    MSG msg{};
    while (pendingInput.take(msg)) {
        HWND target = msg.hwnd != nullptr ? msg.hwnd : newestWindow();
        // post stands before the ||, so it still runs for later messages once one has been
        // accepted.
        posted = events.post(target, msg.message, msg.wParam, msg.lParam) || posted;
    }
    if (posted)
        return true;
    // Nothing can arrive but a timer: let the time pass. With no timer at all the thread
    // would wait for ever, so it looks again now and then.
    tickClock().sleep(timeoutMs == INFINITE_WAIT ? 10 : timeoutMs);
    return false;
}

FontMetrics HeadlessDisplay::fontMetrics(const char*, int) {
    return FontMetrics{charWidth, lineHeight};
}

bool HeadlessDisplay::renderText(const char*, int, int, const char* text, int wrapWidth,
                                 TextImage& image) {
    int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    // At least one character a line, which also keeps the divisions below from dividing by zero.
    // Lines break by count, not at words: 14 characters at a width of 60 give 10 a line, 2 lines
    // and an image of 60 x 26.
    int perLine = std::max(1, wrapWidth / charWidth);
    int lines = length > 0 ? (length + perLine - 1) / perLine : 0;
    image.width = std::min(length, perLine) * charWidth;
    image.height = lines * lineHeight;
    image.coverage.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    // Each character but a space is a block inside its cell, a pixel clear of its neighbours.
    for (int i = 0; i < length; ++i) {
        if (text[i] == ' ')
            continue;
        int left = (i % perLine) * charWidth;
        int top = (i / perLine) * lineHeight;
        // Fills rows 2 to 10 of the cell's 13 and columns 1 to 4 of its 6.
        for (int y = top + 2; y < top + lineHeight - 2; ++y)
            std::fill_n(image.coverage.begin() + y * image.width + left + 1, charWidth - 2, 255);
    }
    return true;
}

const std::vector<std::uint32_t>& HeadlessDisplay::lastFrame(HWND window) const {
    const Surface* surface = surfaceOf(window);
    return surface != nullptr ? surface->pixels : noFrame;
}

long HeadlessDisplay::framesPresented(HWND window) const {
    const Surface* surface = surfaceOf(window);
    return surface != nullptr ? surface->frames : 0;
}

HWND HeadlessDisplay::newestWindow() const {
    // Detaching the last window makes the one attached before it the newest again.
    return surfaces.empty() ? nullptr : surfaces.back().window;
}

HeadlessDisplay::Surface* HeadlessDisplay::surfaceOf(HWND window) {
    for (Surface& s : surfaces) {
        if (s.window == window)
            return &s;
    }
    return nullptr;
}

const HeadlessDisplay::Surface* HeadlessDisplay::surfaceOf(HWND window) const {
    for (const Surface& s : surfaces) {
        if (s.window == window)
            return &s;
    }
    return nullptr;
}
