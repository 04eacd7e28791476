#pragma once
// Clipping against the view volume in clip space: -w <= x, y <= w and 0 <= z <= w.

#include "platform/d3d9/backend/ShadedVertex.h"

namespace d3d9sw {

constexpr int kMaxClippedVertices = 9; // a triangle cut by six planes

constexpr int kClipPlanes = 6;

// Signed distance to plane p (0 to 5: x >= -w, x <= w, y >= -w, y <= w, z >= 0, z <= w):
// not negative inside.
inline float planeDistance(const ShadedVertex& v, int plane) {
    switch (plane) {
    case 0:
        return v.w + v.x;
    case 1:
        return v.w - v.x;
    case 2:
        return v.w + v.y;
    case 3:
        return v.w - v.y;
    case 4:
        return v.z;
    default:
        return v.w - v.z;
    }
}

// One bit per plane of the view volume that the vertex lies outside of. A vertex with a NaN
// coordinate is outside every plane. Inline: every vertex of every triangle asks.
inline unsigned outsidePlanes(const ShadedVertex& v) {
    unsigned planes = 0;
    for (int plane = 0; plane < kClipPlanes; ++plane) {
        planes |= unsigned(!(planeDistance(v, plane) >= 0.0f)) << plane;
    }
    return planes;
}

// What the vertex stage finds of each vertex of a triangle run, eight at a time, so that a
// triangle only combines three words: the bits of outsidePlanes, then whether a clip-space
// coordinate is not finite, then whether the vertex does not project to finite values (see
// ViewportLanes.h; it matters only for a vertex inside every plane).
constexpr unsigned kOutsideVolume = (1u << kClipPlanes) - 1;
constexpr unsigned kNotFinite = 1u << kClipPlanes;
constexpr unsigned kNotProjected = 2u << kClipPlanes;

// Clips the triangle (whose vertices must be finite) to the planes in `planes`; returns the
// number of vertices of the convex polygon left, in the triangle's winding (0: nothing left).
int clipTriangle(const ShadedVertex triangle[3], unsigned planes,
                 ShadedVertex polygon[kMaxClippedVertices]);

} // namespace d3d9sw
