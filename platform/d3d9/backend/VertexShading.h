#pragma once
// The vertex stage: transform to clip space and fixed-function lighting of a run of a draw's
// vertices.

#include <cstdint>

#include "platform/d3d9/backend/FrameCommand.h"
#include "platform/d3d9/backend/LightRecord.h"
#include "platform/d3d9/backend/Lighting.h"
#include "platform/d3d9/backend/ShadedVertex.h"
#include "platform/d3d9/backend/VertexScratch.h"
#include "platform/d3d9/backend/VertexTransform.h"

namespace d3d9sw {

// Shades vertices first .. first + count - 1 of the draw (count <= VertexScratch::kCapacity)
// into out. lights are the frame's light records; the draw's state says which are enabled.
// The colours are LightingReference's, whichever kernel computes them.
void shadeVertices(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first,
                   int count, VertexScratch& scratch, ShadedVertex* out,
                   LightingKernel kernel = fastestLightingKernel());

// The light sums of a lit run whose view-space positions are in scratch.px, py, pz: into
// scratch.ambient and, when the run has a normal other than zero (the result), scratch.diffuse.
bool sumLights(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first, int count,
               const RunFacts& facts, VertexScratch& scratch, LightingKernel kernel);

} // namespace d3d9sw
