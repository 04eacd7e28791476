#pragma once
// One recorded call of a frame: a clear or a draw. The back end replays them in order.

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/backend/DrawState.h"
#include "platform/d3d9/backend/RenderTargets.h"

namespace d3d9sw {

struct ClearCommand {
    bool color;
    bool depth;
    std::uint32_t colorValue; // 0x00RRGGBB
    std::uint16_t depthValue;
    DepthTarget depthTarget;
    std::uint32_t rectFirst; // into the frame's rectangles; rectCount 0: the whole target
    std::uint32_t rectCount;
};

struct DrawCommand {
    D3DPRIMITIVETYPE type;
    const std::uint8_t* vertices; // first vertex of the draw
    std::uint32_t stride;
    bool hasNormal;
    std::uint32_t primitiveCount;
    DrawState state;
    std::uint32_t jobFirst; // filled by the back end
    std::uint32_t jobCount;
};

struct FrameCommand {
    enum class Kind { Clear, Draw };
    Kind kind;
    ClearCommand clear;
    DrawCommand draw;
};

} // namespace d3d9sw
