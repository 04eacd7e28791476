#include "platform/d3d9/backend/TriangleSetup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/d3d9/backend/ViewportLanes.h"

namespace d3d9sw {
namespace {

using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = std::int32_t __attribute__((vector_size(16)));

// Viewport transform of the three vertices at once, one lane each (the fourth repeats the
// first); false when a result is not finite. Each lane computes what one vertex on its own
// would: the same operations in the same order.
bool project(const ShadedVertex& c0, const ShadedVertex& c1, const ShadedVertex& c2, int width,
             int height, ScreenVertex v[3]) {
    const Floats4 x = {c0.x, c1.x, c2.x, c0.x};
    const Floats4 y = {c0.y, c1.y, c2.y, c0.y};
    const Floats4 z = {c0.z, c1.z, c2.z, c0.z};
    const Floats4 w = {c0.w, c1.w, c2.w, c0.w};
    Floats4 subX, subY, cz;
    const Ints4 finite = toViewport<Floats4, Ints4>(x, y, z, w, width, height, subX, subY, cz);
    if ((finite[0] & finite[1] & finite[2]) == 0) {
        return false;
    }
    const Ints4 fx = nearestSubpixels<Ints4>(subX);
    const Ints4 fy = nearestSubpixels<Ints4>(subY);
    const ShadedVertex* corners[3] = {&c0, &c1, &c2};
    for (int k = 0; k < 3; ++k) {
        v[k].x = fx[k];
        v[k].y = fy[k];
        v[k].attributes[0] = cz[k];
        v[k].attributes[1] = corners[k]->r;
        v[k].attributes[2] = corners[k]->g;
        v[k].attributes[3] = corners[k]->b;
    }
    return true;
}

void setupEdge(const ScreenVertex& a, const ScreenVertex& b, int edge, TriangleSetup& setup) {
    const std::int32_t A = a.y - b.y;
    const std::int32_t B = b.x - a.x;
    std::int64_t C = std::int64_t(b.y - a.y) * a.x - std::int64_t(b.x - a.x) * a.y;
    // With the triangle wound clockwise on screen, left edges go up and top edges go right;
    // pixel centres exactly on any other edge belong to the neighbour.
    const bool topLeft = A > 0 || (A == 0 && B > 0);
    if (!topLeft) {
        C -= 1;
    }
    setup.edgeA[edge] = A;
    setup.edgeB[edge] = B;
    setup.edgeC[edge] = C;
}

void setupAttributes(const ScreenVertex& v0, const ScreenVertex& v1, const ScreenVertex& v2,
                     TriangleSetup& setup) {
    const float x0 = float(v0.x) / kSubpixels, y0 = float(v0.y) / kSubpixels;
    const float x10 = float(v1.x - v0.x) / kSubpixels, y10 = float(v1.y - v0.y) / kSubpixels;
    const float x20 = float(v2.x - v0.x) / kSubpixels, y20 = float(v2.y - v0.y) / kSubpixels;
    const float area = x10 * y20 - x20 * y10;
    setup.originX = x0;
    setup.originY = y0;
    for (int a = 0; a < 4; ++a) {
        const float a10 = v1.attributes[a] - v0.attributes[a];
        const float a20 = v2.attributes[a] - v0.attributes[a];
        setup.base[a] = v0.attributes[a];
        setup.dx[a] = (a10 * y20 - a20 * y10) / area;
        setup.dy[a] = (a20 * x10 - a10 * x20) / area;
    }
}

} // namespace

bool setupTriangle(const ShadedVertex& c0, const ShadedVertex& c1, const ShadedVertex& c2,
                   D3DCULL cullMode, int width, int height, TriangleSetup& setup) {
    ScreenVertex v[3];
    if (!project(c0, c1, c2, width, height, v)) {
        return false;
    }
    const std::int64_t area = windingArea(v);
    return !culledByWinding(area, cullMode) && setupScreenTriangle(v, area, width, height, setup);
}

bool setupScreenTriangle(ScreenVertex v[3], std::int64_t area, int width, int height,
                         TriangleSetup& setup) {
    if (area < 0) {
        std::swap(v[1], v[2]);
    }
    const std::int32_t lowX = std::min({v[0].x, v[1].x, v[2].x});
    const std::int32_t highX = std::max({v[0].x, v[1].x, v[2].x});
    const std::int32_t lowY = std::min({v[0].y, v[1].y, v[2].y});
    const std::int32_t highY = std::max({v[0].y, v[1].y, v[2].y});
    // Centres at whole pixels: the first centre at or after the low edge, the last at or before
    // the high edge. The shifts floor for negative values too.
    setup.minX = std::max(0, (lowX + kSubpixels - 1) >> kSubpixelBits);
    setup.maxX = std::min(width - 1, highX >> kSubpixelBits);
    setup.minY = std::max(0, (lowY + kSubpixels - 1) >> kSubpixelBits);
    setup.maxY = std::min(height - 1, highY >> kSubpixelBits);
    if (setup.minX > setup.maxX || setup.minY > setup.maxY) {
        return false;
    }
    setupEdge(v[1], v[2], 0, setup);
    setupEdge(v[2], v[0], 1, setup);
    setupEdge(v[0], v[1], 2, setup);
    setupAttributes(v[0], v[1], v[2], setup);
    return true;
}

} // namespace d3d9sw
