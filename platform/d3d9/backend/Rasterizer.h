#pragma once
// The pixel stages: coverage of a set-up triangle within a band of rows, the depth test and
// the colour write; and one-pixel points.

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/backend/RenderTargets.h"
#include "platform/d3d9/backend/TriangleSetup.h"

namespace d3d9sw {

struct DepthMode {
    bool test; // false: neither tested nor written
    bool write;
    D3DCMPFUNC func;
    DepthTarget target;
};

// A point after projection: the pixel it covers, its depth and colour.
struct PointSample {
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t depth;
    std::uint32_t color;
};

// z in [0, 1] to the 16-bit depth of the surface (0 .. 65535).
inline std::uint16_t depthValue(float z) {
    return std::uint16_t(z * 65535.0f + 0.5f);
}

// Channels in [0, 1] to 0x00RRGGBB.
inline std::uint32_t packColor(float r, float g, float b) {
    return (std::uint32_t(r * 255.0f + 0.5f) << 16) | (std::uint32_t(g * 255.0f + 0.5f) << 8) |
           std::uint32_t(b * 255.0f + 0.5f);
}

bool depthPasses(D3DCMPFUNC func, std::uint16_t incoming, std::uint16_t stored);

// Draws the rows bandTop .. bandBottom - 1 of the triangle.
void rasterizeTriangle(const TriangleSetup& setup, int bandTop, int bandBottom,
                       const ColorTarget& color, const DepthMode& depth);

void drawPoints(const PointSample* points, std::size_t count, const ColorTarget& color,
                const DepthMode& depth);

} // namespace d3d9sw
