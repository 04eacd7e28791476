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

// A vertex on the screen: position in 1/16 pixel, then z in [0, 1] and the colour.
struct ScreenVertex {
    std::int32_t x, y;
    float attributes[4];
};

// Pixel centres lie on whole coordinates. Returns false when the triangle covers no pixel centre
// of the width x height viewport, is culled by cullMode, or does not project to finite values.
bool setupTriangle(const ShadedVertex& v0, const ShadedVertex& v1, const ShadedVertex& v2,
                   D3DCULL cullMode, int width, int height, TriangleSetup& setup);

// Twice the signed area of the snapped triangle, in 1/256 square pixels; positive: clockwise as
// seen on the screen (y grows downwards). Only x and y of the vertices are read.
inline std::int64_t windingArea(const ScreenVertex v[3]) {
    return std::int64_t(v[1].x - v[0].x) * (v[2].y - v[0].y) -
           std::int64_t(v[2].x - v[0].x) * (v[1].y - v[0].y);
}

// Whether a triangle of that area is dropped for its winding (or for having no area).
inline bool culledByWinding(std::int64_t area, D3DCULL cullMode) {
    return area == 0 || (cullMode == D3DCULL_CCW && area < 0) ||
           (cullMode == D3DCULL_CW && area > 0);
}

// The rest of setupTriangle for a triangle that culledByWinding keeps, from vertices already
// projected and snapped as setupTriangle projects them (see ViewportLanes.h); v may be
// reordered.
bool setupScreenTriangle(ScreenVertex v[3], std::int64_t area, int width, int height,
                         TriangleSetup& setup);

} // namespace d3d9sw
