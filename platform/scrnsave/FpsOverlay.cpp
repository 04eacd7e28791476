#include "platform/scrnsave/FpsOverlay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win32/WinBase.h"

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kPadding = 3;
// Room for "999.9 fps  99999 ms".
constexpr int kTextColumns = 19;
constexpr std::uint32_t kInk = 0x00FFFFFF;
constexpr std::uint32_t kPaper = 0x00000000;

struct Glyph {
    char c;
    unsigned char rows[kGlyphHeight]; // bit 4 is the leftmost column
};

// Only the characters the text uses.
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
};

const Glyph* glyphFor(char c) {
    for (const Glyph& g : kGlyphs) {
        if (g.c == c)
            return &g;
    }
    return nullptr; // a blank
}

// Large frames get the text at twice the size, so that it stays readable on a full screen.
int scaleFor(int frameWidth) {
    return frameWidth >= 640 ? 2 : 1;
}

} // namespace

FpsOverlay::Box FpsOverlay::textBox(int frameWidth, int frameHeight) {
    int scale = scaleFor(frameWidth);
    int width = (kTextColumns * (kGlyphWidth + 1) - 1) * scale + 2 * kPadding;
    int height = kGlyphHeight * scale + 2 * kPadding;
    width = std::min(width, frameWidth);
    height = std::min(height, frameHeight);
    return Box{0, frameHeight - height, width, height};
}

bool FpsOverlay::clientSize(HWND window, int& width, int& height) {
    return inner.clientSize(window, width, height);
}

void FpsOverlay::reset() {
    lastTickMs = 0;
    framesCounted = 0;
    tenthsOfFps = -1;
    counting = false;
}

bool FpsOverlay::present(HWND window, const FrameView& frame) {
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
        frame.pitch < frame.width)
        return inner.present(window, frame);

    // Frames are counted from the first one on, by the intervals between them.
    DWORD now = GetTickCount();
    if (!counting) {
        counting = true;
        countStart = now;
    } else {
        ++framesCounted;
    }
    DWORD elapsed = now - countStart;
    if (elapsed >= 1000) {
        tenthsOfFps = static_cast<int>((static_cast<long long>(framesCounted) * 10000) / elapsed);
        framesCounted = 0;
        countStart = now;
    }

    // The copy is made again only when the frame's size changes.
    std::size_t size = static_cast<std::size_t>(frame.width) * frame.height;
    if (copy.size() != size || frame.width != copyWidth) {
        copy.resize(size);
        copyWidth = frame.width;
        copiedSource = nullptr;
        // Room for a rectangle a row and the box; a frame that names more is shown whole.
        rects.resize(static_cast<std::size_t>(frame.height) + 1);
    }
    // Where the copy holds this frame's predecessor, only what changed since is copied: most of
    // a saver's frame is the same black as the last one. Under the box the copy holds the text,
    // which is drawn afresh below.
    const bool follows = frame.changed != nullptr && frame.source != nullptr &&
                         frame.source == copiedSource && frame.serial == copiedSerial + 1;
    if (follows) {
        for (int i = 0; i < frame.changedCount; ++i)
            copyRows(frame, frame.changed[i]);
    } else {
        copyRows(frame, FrameRect{0, 0, frame.width, frame.height});
    }
    copiedSource = frame.source;
    copiedSerial = frame.serial;

    // Figures beyond the box's room stop at its largest.
    unsigned long ms = std::min<unsigned long>(lastTickMs, 99999);
    int tenths = std::min(tenthsOfFps, 9999);
    if (tenths < 0)
        std::snprintf(shown, sizeof shown, "--.- fps %lu ms", ms);
    else
        std::snprintf(shown, sizeof shown, "%d.%d fps %lu ms", tenths / 10, tenths % 10, ms);
    drawText(frame.width, frame.height);
    // The copy follows the last one where the frame follows its predecessor, but for the box,
    // whose text may have changed.
    FrameView shownFrame{copy.data(), frame.width, frame.height, frame.width};
    if (frame.changed != nullptr && static_cast<std::size_t>(frame.changedCount) < rects.size()) {
        std::copy_n(frame.changed, frame.changedCount, rects.begin());
        Box box = textBox(frame.width, frame.height);
        rects[static_cast<std::size_t>(frame.changedCount)] =
            FrameRect{box.x, box.y, box.x + box.width, box.y + box.height};
        shownFrame.changed = rects.data();
        shownFrame.changedCount = frame.changedCount + 1;
        shownFrame.source = frame.source;
        shownFrame.serial = frame.serial;
    }
    return inner.present(window, shownFrame);
}

void FpsOverlay::copyRows(const FrameView& frame, const FrameRect& rect) {
    int left = std::max(rect.left, 0);
    int right = std::min(rect.right, frame.width);
    int top = std::max(rect.top, 0);
    int bottom = std::min(rect.bottom, frame.height);
    if (left >= right)
        return;
    for (int y = top; y < bottom; ++y)
        std::memcpy(copy.data() + static_cast<std::size_t>(y) * frame.width + left,
                    frame.pixels + static_cast<std::size_t>(y) * frame.pitch + left,
                    static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
}

void FpsOverlay::drawText(int frameWidth, int frameHeight) {
    Box box = textBox(frameWidth, frameHeight);
    for (int y = box.y; y < box.y + box.height; ++y)
        std::fill_n(copy.data() + static_cast<std::size_t>(y) * frameWidth + box.x, box.width,
                    kPaper);
    int scale = scaleFor(frameWidth);
    int left = box.x + kPadding;
    int top = box.y + kPadding;
    for (int i = 0; i < kTextColumns && shown[i] != '\0'; ++i) {
        const Glyph* glyph = glyphFor(shown[i]);
        int x0 = left + i * (kGlyphWidth + 1) * scale;
        if (glyph == nullptr)
            continue;
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                if ((glyph->rows[row] & (0x10 >> column)) == 0)
                    continue;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        int x = x0 + column * scale + dx;
                        int y = top + row * scale + dy;
                        // The text stays inside its box, however small the frame.
                        if (x < box.x + box.width && y < box.y + box.height && y >= box.y)
                            copy[static_cast<std::size_t>(y) * frameWidth + x] = kInk;
                    }
                }
            }
        }
    }
}
