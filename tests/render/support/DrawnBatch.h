#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

// One DrawPrimitive as the device saw it: what was bound and what the bound buffer held.
struct DrawnBatch {
    D3DPRIMITIVETYPE type;
    UINT startVertex;
    UINT primitiveCount;
    std::string buffer;
    std::vector<unsigned char> bytes;
};
