#pragma once
// The vertex stage of a point list, from the vertex buffer to the pixel each point covers, in
// arrays of one value per point so that every step runs eight points at a time. Points are
// most of what a frame of the saver draws, and one pass over them per step (transform, light
// sums, colour and projection) costs a fraction of shading them one vertex at a time.

#include <cstdint>

#include "platform/d3d9/backend/FrameCommand.h"
#include "platform/d3d9/backend/LightRecord.h"
#include "platform/d3d9/backend/Lighting.h"
#include "platform/d3d9/backend/VertexScratch.h"

namespace d3d9sw {

// What shadePoints leaves in the scratch's point arrays, one entry per point of the run: its
// sample (see PointSample) and its band of rows, or kNoBand for a point dropped (whose sample
// means nothing).
struct ShadedPoints {
    int count;
    int firstRow; // the rows of the kept points; firstRow > lastRow when none is kept
    int lastRow;
};

// Points first .. first + count - 1 of a point-list draw (count <= VertexScratch::kCapacity).
// A point covers the one pixel of the width x height target whose centre is nearest to it;
// points outside the view volume or not finite are dropped. Colours are shadeVertices' and the
// pixels and depths those of its vertices projected one at a time, to the last bit, whichever
// kernel runs.
ShadedPoints shadePoints(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first,
                         int count, int width, int height, VertexScratch& scratch,
                         LightingKernel kernel = fastestLightingKernel());

} // namespace d3d9sw
