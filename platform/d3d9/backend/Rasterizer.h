#pragma once
// The pixel stages: coverage of a set-up triangle within a band of rows, the depth test and
// the colour write; and one-pixel points.

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/backend/PointSample.h"
#include "platform/d3d9/backend/Quantize.h"
#include "platform/d3d9/backend/RenderTargets.h"
#include "platform/d3d9/backend/TriangleSetup.h"

namespace d3d9sw {

// The depth test is less-or-equal with writes on, the device's only depth state.
struct DepthMode {
    bool test; // false: neither tested nor written
    DepthTarget target;
};

// The triangle loops are built twice: for any x86-64 (or other) processor, and with AVX2. Both
// make the same pixels.
enum class RasterKernel { Portable, Avx2 };

// The fastest kernel this processor runs.
RasterKernel fastestRasterKernel();
// Whether this processor runs the kernel.
bool runs(RasterKernel kernel);

// Draws the rows bandTop .. bandBottom - 1 of the triangle: the pixels whose centres all three
// edge functions cover, each depth-tested and written with its interpolated depth and colour.
void rasterizeTriangle(const TriangleSetup& setup, int bandTop, int bandBottom,
                       const ColorTarget& color, const DepthMode& depth, RasterKernel kernel);
// The same with the fastest kernel.
void rasterizeTriangle(const TriangleSetup& setup, int bandTop, int bandBottom,
                       const ColorTarget& color, const DepthMode& depth);

// Draws triangles[order[0]] .. triangles[order[count - 1]] in that order within the rows
// bandTop .. bandBottom - 1 of one band, as rasterizeTriangle draws each. Returns the column
// tiles (of 2^tileShift columns, see DirtyBand) that their bounding boxes reach.
std::uint64_t rasterizeTriangles(const TriangleSetup* triangles, const std::uint32_t* order,
                                 std::size_t count, int bandTop, int bandBottom,
                                 const ColorTarget& color, const DepthMode& depth, int tileShift,
                                 RasterKernel kernel);
// The same with the fastest kernel.
std::uint64_t rasterizeTriangles(const TriangleSetup* triangles, const std::uint32_t* order,
                                 std::size_t count, int bandTop, int bandBottom,
                                 const ColorTarget& color, const DepthMode& depth, int tileShift);

// Draws those of points[0 .. count - 1] whose band, bands[i], is `band`, in their order, each
// depth-tested on its one pixel. Returns the column tiles (of 2^tileShift columns, see DirtyBand)
// that they lie in.
std::uint64_t drawPoints(const PointSample* points, const std::uint16_t* bands, std::size_t count,
                         int band, const ColorTarget& color, const DepthMode& depth, int tileShift,
                         RasterKernel kernel);
// The same with the fastest kernel.
std::uint64_t drawPoints(const PointSample* points, const std::uint16_t* bands, std::size_t count,
                         int band, const ColorTarget& color, const DepthMode& depth, int tileShift);

// Sets pixels left .. right - 1 of rows top .. bottom - 1 of a plane of `pitch` pixels a row to
// value (a clear), with the fastest kernel.
void fillRows(std::uint32_t* pixels, int pitch, int top, int bottom, int left, int right,
              std::uint32_t value);
void fillRows(std::uint16_t* pixels, int pitch, int top, int bottom, int left, int right,
              std::uint16_t value);

// Draws every point of points[0 .. count - 1] that is in a band (bands[i] != kNoBand), in their
// order, as drawPoints draws those of each band; the column tile of each goes into
// bandTiles[its band]. Points count .. readable - 1, the next points to be drawn, are not drawn:
// their pixels are only asked for ahead, as those of the points drawn are.
void drawPointsInOrder(const PointSample* points, const std::uint16_t* bands, std::size_t count,
                       std::size_t readable, const ColorTarget& color, const DepthMode& depth,
                       int tileShift, std::uint64_t* bandTiles);

// How many points ahead of the one being drawn drawPointsInOrder asks for their pixels.
constexpr std::size_t kPointsAhead = 48;

} // namespace d3d9sw
