#pragma once
// Per-worker working memory of the vertex stage, allocated once with the worker.

#include <cstdint>
#include <vector>

#include "platform/d3d9/backend/PointSample.h"

namespace d3d9sw {

struct VertexScratch {
    // The most vertices one geometry job shades (see FrameRenderer's job sizes).
    static constexpr int kCapacity = 1040;

    float px[kCapacity], py[kCapacity], pz[kCapacity];
    float nx[kCapacity], ny[kCapacity], nz[kCapacity];
    float ambient[3][kCapacity];
    float diffuse[3][kCapacity];
    // Positions in clip space and the colours of a lit run.
    float cx[kCapacity], cy[kCapacity], cz[kCapacity], cw[kCapacity];
    float red[kCapacity], green[kCapacity], blue[kCapacity];
    // Triangles only: each vertex's code (see Clipper.h) and its place on the screen as the
    // set-up takes it (1/16 pixel, z in [0, 1]).
    std::uint32_t code[kCapacity];
    std::int32_t screenX[kCapacity], screenY[kCapacity];
    float screenZ[kCapacity];
    // Points only: each point's sample and band of rows (kNoBand: the point is dropped).
    PointSample samples[kCapacity];
    std::uint16_t band[kCapacity];
    // Indices of the lights that reach the job's vertices; sized to the frame's lights.
    std::vector<std::uint32_t> reachingLights;
};

} // namespace d3d9sw
