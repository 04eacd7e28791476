#pragma once
// Set-up of a clipped triangle for the rasterizer: projection to the viewport, snapping to
// 1/16 pixel, culling by winding, edge functions with the top-left rule and attribute planes.

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/backend/ShadedVertex.h"

namespace d3d9sw {

constexpr int kSubpixelBits = 4;
constexpr int kSubpixels = 1 << kSubpixelBits;

struct TriangleSetup {
    // Edge i covers pixel centre (x, y) when edgeA * 16x + edgeB * 16y + edgeC >= 0; the top-left
    // rule is folded into edgeC.
    std::int64_t edgeC[3];
    std::int32_t edgeA[3];
    std::int32_t edgeB[3];
    // Pixels whose centres may be covered, inside the viewport.
    int minX, maxX, minY, maxY;
    // Attribute a (z, r, g, b) at (x, y) is base[a] + dx[a] (x - originX) + dy[a] (y - originY).
    float originX, originY;
    float base[4];
    float dx[4];
    float dy[4];
};

// Pixel centres lie on whole coordinates. Returns false when the triangle covers no pixel centre
// of the width x height viewport, is culled by cullMode, or does not project to finite values.
bool setupTriangle(const ShadedVertex& v0, const ShadedVertex& v1, const ShadedVertex& v2,
                   D3DCULL cullMode, int width, int height, TriangleSetup& setup);

} // namespace d3d9sw
