#pragma once
// A finished frame, borrowed for the length of a call.

#include <cstdint>

// Columns [left, right) of rows [top, bottom).
struct FrameRect {
    int left;
    int top;
    int right;
    int bottom;
};

// width x height pixels of 0x00RRGGBB, rows pitch pixels apart.
struct FrameView {
    const std::uint32_t* pixels;
    int width;
    int height;
    int pitch;
    // A frame that knows its predecessor: frame `serial` of `source` equals frame serial - 1 of
    // the same source outside the changedCount rectangles at `changed`. A window still showing
    // that predecessor, untouched since, needs only those rectangles. Most of a saver's frame is
    // the same black as the last one, and copying all of it to the screen was the largest cost
    // of a frame. Null `changed` or `source`: the whole frame may have changed.
    const FrameRect* changed = nullptr;
    int changedCount = 0;
    const void* source = nullptr;
    std::uint64_t serial = 0;
};
