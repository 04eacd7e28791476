#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

// One DrawPrimitive as the device saw it: what was bound, what the bound buffer held, the lights
// it had been given so far (as last set) and which of them were on.
struct DrawnBatch {
    D3DPRIMITIVETYPE type;
    UINT startVertex;
    UINT primitiveCount;
    std::string buffer;
    std::vector<unsigned char> bytes;
    std::map<DWORD, D3DLIGHT9> lights;
    std::vector<DWORD> enabledLights;
};
