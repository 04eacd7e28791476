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

// The vertices of a triangle run, left in the scratch's arrays for the set-up: clip-space
// positions (cx, cy, cz, cw), each vertex's code and screen position (code, screenX, screenY,
// screenZ, as setupTriangle would project it on a width x height target) and its colour (red,
// green, blue; white when the draw is unlit). Positions and colours are shadeVertices'.
void shadeTriangleVertices(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first,
                           int count, int width, int height, VertexScratch& scratch,
                           LightingKernel kernel = fastestLightingKernel());

// The light sums of a lit run whose view-space positions are in scratch.px, py, pz: into
// scratch.ambient and, when the run has a normal other than zero (the result), scratch.diffuse.
bool sumLights(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first, int count,
               const RunFacts& facts, VertexScratch& scratch, LightingKernel kernel);

} // namespace d3d9sw
