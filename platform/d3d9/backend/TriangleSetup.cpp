#include "platform/d3d9/backend/TriangleSetup.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace d3d9sw {
namespace {

struct ScreenVertex {
    std::int32_t x, y; // 1/16 pixel
    float attributes[4];
};

// Viewport transform; false when the result is not finite.
bool project(const ShadedVertex& v, int width, int height, ScreenVertex& out) {
    const float inverseW = 1.0f / v.w;
    const float sx = (v.x * inverseW + 1.0f) * 0.5f * float(width);
    const float sy = (1.0f - v.y * inverseW) * 0.5f * float(height);
    const float sz = v.z * inverseW;
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sz)) {
        return false;
    }
    // Clipping leaves the vertex inside the viewport up to rounding; the clamp keeps the fixed
    // point arithmetic in range whatever happens.
    const float cx = std::clamp(sx, -1.0f, float(width + 1));
    const float cy = std::clamp(sy, -1.0f, float(height + 1));
    out.x = std::int32_t(std::lrint(cx * kSubpixels));
    out.y = std::int32_t(std::lrint(cy * kSubpixels));
    out.attributes[0] = std::clamp(sz, 0.0f, 1.0f);
    out.attributes[1] = v.r;
    out.attributes[2] = v.g;
    out.attributes[3] = v.b;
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
    if (!project(c0, width, height, v[0]) || !project(c1, width, height, v[1]) ||
        !project(c2, width, height, v[2])) {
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
