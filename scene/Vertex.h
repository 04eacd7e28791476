#pragma once

#include "math/Vector3.h"
#include "platform/d3d9/D3D9Types.h"

// The one vertex format of everything drawn: a world position, then a normal for the lighting
// (not normalised). No colour: the material and the lights decide how a vertex looks.
struct Vertex {
    static constexpr DWORD format = D3DFVF_XYZ | D3DFVF_NORMAL;
    static constexpr UINT stride = 24;

    Vector3 position;
    Vector3 normal;
};

static_assert(sizeof(Vertex) == Vertex::stride);
