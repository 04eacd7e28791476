#pragma once
// Where a frame's pixels go: the colour plane of the back buffer and a 16-bit depth plane.

#include <cstdint>

#include "platform/d3d9/backend/DirtyBand.h"

namespace d3d9sw {

struct ColorTarget {
    std::uint32_t* pixels;
    int width;
    int height;
    int pitch;        // in pixels
    DirtyBand* bands; // one per band of rows; null: not tracked
};

// A depth plane covers at least the colour target (see README.md); pixels null: no depth buffer.
struct DepthTarget {
    std::uint16_t* pixels;
    int pitch;        // in values
    DirtyBand* bands; // one per band of rows; null: not tracked
};

} // namespace d3d9sw
