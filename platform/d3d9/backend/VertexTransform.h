#pragma once
// The first step of the vertex stage: a run of a draw's vertices read out of the vertex buffer
// and transformed, into arrays of one value per vertex so that the later steps run eight
// vertices at a time.

#include <cstdint>

#include "platform/d3d9/backend/FrameCommand.h"
#include "platform/d3d9/backend/Lighting.h"
#include "platform/d3d9/backend/VertexScratch.h"

namespace d3d9sw {

// What the light sums need to know of a run besides its view-space positions: whether any
// vertex has a normal other than (0, 0, 0) (a run of zero normals, as the trails and particles
// are, needs no diffuse part), and the box around the positions, NaN coordinates left out.
struct RunFacts {
    bool anyNormal;
    float low[3];
    float high[3];
};

// Vertices first .. first + count - 1 of the draw (count <= VertexScratch::kCapacity), read
// straight from the vertex buffer: clip-space positions into scratch.cx, cy, cz, cw and, when
// the draw is lit, view-space ones into px, py, pz. The last group of eight is stored whole, its
// lanes past count holding values of no vertex. The values are those of the plain products, to
// the last bit, whichever kernel runs (the lighting kernel names the build: portable or AVX2).
RunFacts transformRun(const DrawCommand& draw, std::uint32_t first, int count,
                      VertexScratch& scratch, LightingKernel kernel);

} // namespace d3d9sw
