#pragma once

#include "scene/TriangleMesh.h"

// An axis-aligned cube of twelve outward-facing triangles, in a mesh with room for sixteen.
class CubeMesh : public TriangleMesh {
public:
    static constexpr int triangleCapacity = 16;

    CubeMesh(Renderer* renderer, float edge, float cx, float cy, float cz);
};
