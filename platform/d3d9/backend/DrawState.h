#pragma once
// Everything a draw needs from the device's state, copied when the draw is recorded, so later
// state changes of the frame do not reach it.

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/backend/RenderTargets.h"

namespace d3d9sw {

struct DrawState {
    D3DMATRIX worldView;
    D3DMATRIX worldViewProjection;
    float normalMatrix[3][3]; // inverse transpose of worldView's upper 3x3
    bool lighting;
    float globalAmbient[3];
    float materialDiffuse[3];
    float materialAmbient[3];
    float materialEmissive[3];
    std::uint32_t lightFirst; // into the frame's light records
    std::uint32_t lightCount;
    bool depthTest;
    D3DCULL cullMode;
    DepthTarget depth;
};

} // namespace d3d9sw
