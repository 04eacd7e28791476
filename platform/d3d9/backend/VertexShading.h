#pragma once
// The vertex stage: transform to clip space and fixed-function lighting of a run of a draw's
// vertices.

#include <cstdint>

#include "platform/d3d9/backend/FrameCommand.h"
#include "platform/d3d9/backend/LightRecord.h"
#include "platform/d3d9/backend/Lighting.h"
#include "platform/d3d9/backend/ShadedVertex.h"
#include "platform/d3d9/backend/VertexScratch.h"

namespace d3d9sw {

// Shades vertices first .. first + count - 1 of the draw (count <= VertexScratch::kCapacity)
// into out. lights are the frame's light records; the draw's state says which are enabled.
// The colours are LightingReference's, whichever kernel computes them.
void shadeVertices(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first,
                   int count, VertexScratch& scratch, ShadedVertex* out,
                   LightingKernel kernel = fastestLightingKernel());

// What the light sums need to know of a run besides its view-space positions: whether any
// vertex has a normal other than (0, 0, 0) (a run of zero normals, as the trails and particles
// are, needs no diffuse part), and the box around the positions, NaN coordinates left out.
struct RunFacts {
    bool anyNormal;
    float low[3];
    float high[3];
};

// The facts of a run whose view-space positions are in scratch.px, py, pz.
RunFacts runFacts(const DrawCommand& draw, std::uint32_t first, int count,
                  const VertexScratch& scratch);

// The light sums of a lit run whose view-space positions are in scratch.px, py, pz: into
// scratch.ambient and, when the run has a normal other than zero (the result), scratch.diffuse.
bool sumLights(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first, int count,
               const RunFacts& facts, VertexScratch& scratch, LightingKernel kernel);

// The colour of a vertex from the light sums: emissive + ambient x (global + lights) + diffuse x
// lights, each channel clamped to [0, 1] (a NaN becomes 0). Without diffuse, the diffuse sums
// are not read.
void combineLighting(const DrawState& state, const VertexScratch& scratch, int count,
                     bool withDiffuse, ShadedVertex* out);

} // namespace d3d9sw
