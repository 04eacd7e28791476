#pragma once
// Clipping against the view volume in clip space: -w <= x, y <= w and 0 <= z <= w.

#include "platform/d3d9/backend/ShadedVertex.h"

namespace d3d9sw {

constexpr int kMaxClippedVertices = 9; // a triangle cut by six planes

// One bit per plane of the view volume that the vertex lies outside of. A vertex with a NaN
// coordinate is outside every plane.
unsigned outsidePlanes(const ShadedVertex& v);

// Clips the triangle (whose vertices must be finite) to the planes in `planes`; returns the
// number of vertices of the convex polygon left, in the triangle's winding (0: nothing left).
int clipTriangle(const ShadedVertex triangle[3], unsigned planes,
                 ShadedVertex polygon[kMaxClippedVertices]);

} // namespace d3d9sw
