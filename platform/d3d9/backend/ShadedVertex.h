#pragma once
// A vertex after transform and lighting: clip-space position and its colour in [0, 1].

namespace d3d9sw {

struct ShadedVertex {
    float x, y, z, w;
    float r, g, b;
};

} // namespace d3d9sw
