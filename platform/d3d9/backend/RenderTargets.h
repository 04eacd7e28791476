#pragma once
// Where a frame's pixels go: the colour plane of the back buffer and a 16-bit depth plane.

#include <cstdint>

namespace d3d9sw {

struct ColorTarget {
    std::uint32_t* pixels;
    int width;
    int height;
    int pitch; // in pixels
};

// A depth plane covers at least the colour target (see README.md); pixels null: no depth buffer.
struct DepthTarget {
    std::uint16_t* pixels;
    int pitch; // in values
};

} // namespace d3d9sw
