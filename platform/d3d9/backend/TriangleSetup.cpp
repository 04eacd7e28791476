#include "platform/d3d9/backend/TriangleSetup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace d3d9sw {
namespace {

struct ScreenVertex {
    std::int32_t x, y; // 1/16 pixel
    float attributes[4];
};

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
    const Floats4 inverseW = 1.0f / w;
    const Floats4 sx = (x * inverseW + 1.0f) * 0.5f * float(width);
    const Floats4 sy = (1.0f - y * inverseW) * 0.5f * float(height);
    const Floats4 sz = z * inverseW;
    // Not finite: infinite or NaN, which fails both comparisons.
    constexpr float kLargest = std::numeric_limits<float>::max();
    const Ints4 finite = (sx >= -kLargest) & (sx <= kLargest) & (sy >= -kLargest) &
                         (sy <= kLargest) & (sz >= -kLargest) & (sz <= kLargest);
    if ((finite[0] & finite[1] & finite[2]) == 0) {
        return false;
    }
    // Clipping leaves the vertex inside the viewport up to rounding; the clamp keeps the fixed
    // point arithmetic in range whatever happens (as std::clamp).
    const float right = float(width + 1);
    const float bottom = float(height + 1);
    const Floats4 cx = sx < -1.0f ? -1.0f : (right < sx ? right : sx);
    const Floats4 cy = sy < -1.0f ? -1.0f : (bottom < sy ? bottom : sy);
    const Floats4 cz = sz < 0.0f ? 0.0f : (1.0f < sz ? 1.0f : sz);
    // To the nearest 1/16 pixel, ties to even, as lrint.
#if defined(__x86_64__)
    const Ints4 fx = __builtin_ia32_cvtps2dq(cx * float(kSubpixels));
    const Ints4 fy = __builtin_ia32_cvtps2dq(cy * float(kSubpixels));
#else
    Ints4 fx, fy;
    for (int k = 0; k < 3; ++k) {
        fx[k] = std::int32_t(std::lrint(cx[k] * kSubpixels));
        fy[k] = std::int32_t(std::lrint(cy[k] * kSubpixels));
    }
#endif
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
    // Positive: clockwise as seen on the screen (y grows downwards).
    const std::int64_t area = std::int64_t(v[1].x - v[0].x) * (v[2].y - v[0].y) -
                              std::int64_t(v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (area == 0 || (cullMode == D3DCULL_CCW && area < 0) ||
        (cullMode == D3DCULL_CW && area > 0)) {
        return false;
    }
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
