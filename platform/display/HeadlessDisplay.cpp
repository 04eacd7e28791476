#include "platform/display/HeadlessDisplay.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/TickClock.h"
#include "platform/win32/WindowObject.h"

namespace {
constexpr int charWidth = 6;
constexpr int lineHeight = 13;
const std::vector<std::uint32_t> noFrame;
} // namespace

HeadlessDisplay::HeadlessDisplay(int width, int height)
    : screenWidth(width), screenHeight(height) {}

bool HeadlessDisplay::attach(WindowObject& window) {
    switch (window.placement.kind) {
    case PlacementKind::FullScreen:
    case PlacementKind::Root:
        window.width = screenWidth;
        window.height = screenHeight;
        break;
    case PlacementKind::Windowed:
    case PlacementKind::Dialog:
        window.width = window.placement.width > 0 ? window.placement.width : 800;
        window.height = window.placement.height > 0 ? window.placement.height : 600;
        break;
    case PlacementKind::Embedded:
        return false; // there are no foreign windows without a screen
    }
    surfaces.push_back(Surface{&window, {}, 0});
    window.native = this;
    return true;
}

void HeadlessDisplay::detach(WindowObject& window) {
    std::erase_if(surfaces, [&](const Surface& s) { return s.window == &window; });
    window.native = nullptr;
}

bool HeadlessDisplay::present(WindowObject& window, const FrameView& frame) {
    Surface* surface = surfaceOf(&window);
    if (surface == nullptr)
        return false;
    std::size_t size = static_cast<std::size_t>(frame.width) * frame.height;
    if (surface->pixels.size() != size)
        surface->pixels.resize(size);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(surface->pixels.data() + static_cast<std::size_t>(y) * frame.width,
                    frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch,
                    static_cast<std::size_t>(frame.width) * sizeof(std::uint32_t));
    ++surface->frames;
    if (frameSink != nullptr)
        frameSink->frame(&window, frame);
    return true;
}

void HeadlessDisplay::invalidate(WindowObject&) {}

bool HeadlessDisplay::waitEvents(DWORD timeoutMs) {
    bool posted = false;
    MSG msg{};
    while (pendingInput.take(msg)) {
        HWND target = msg.hwnd != nullptr ? msg.hwnd : newestWindow();
        posted = PostMessageA(target, msg.message, msg.wParam, msg.lParam) != FALSE || posted;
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

void HeadlessDisplay::textExtent(const char*, int, const char* text, int maxWidth, int& width,
                                 int& height) {
    int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    int perLine = std::max(1, maxWidth / charWidth);
    int lines = std::max(1, (length + perLine - 1) / perLine);
    width = std::min(length, perLine) * charWidth;
    height = lines * lineHeight;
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
