#pragma once
// A finished frame, borrowed for the length of a call.

#include <cstdint>

// width x height pixels of 0x00RRGGBB, rows pitch pixels apart.
struct FrameView {
    const std::uint32_t* pixels;
    int width;
    int height;
    int pitch;
};
