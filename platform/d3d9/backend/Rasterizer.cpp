#include "platform/d3d9/backend/Rasterizer.h"

#include <algorithm>

namespace d3d9sw {
namespace {

// Depth test and write of one pixel; true when the colour is to be written.
inline bool depthStage(std::uint16_t* stored, std::uint16_t incoming) {
    if (incoming > *stored) {
        return false;
    }
    *stored = incoming;
    return true;
}

// floor(a / b) and ceil(a / b) for b > 0.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t ceilDivide(std::int64_t a, std::int64_t b) {
    return -floorDivide(-a, b);
}

// The pixels [first, last] of row y whose centres all three edges cover (first > last: none).
// Each edge function is linear along the row, a x + rest, so the pixels where it is not
// negative begin or end at one place that a division finds exactly; the row is then drawn
// without a coverage test per pixel. That matters for the long thin triangles of a ribbon,
// whose bounding boxes are mostly empty.
void coveredSpan(const TriangleSetup& s, int y, int& first, int& last) {
    std::int64_t low = s.minX;
    std::int64_t high = s.maxX;
    const std::int64_t fy = std::int64_t(y) * kSubpixels;
    for (int e = 0; e < 3; ++e) {
        const std::int64_t a = std::int64_t(s.edgeA[e]) * kSubpixels;
        const std::int64_t rest = s.edgeB[e] * fy + s.edgeC[e];
        if (a > 0) {
            low = std::max(low, ceilDivide(-rest, a));
        } else if (a < 0) {
            high = std::min(high, floorDivide(rest, -a));
        } else if (rest < 0) {
            high = low - 1;
        }
    }
    first = int(low);
    last = int(std::max(high, low - 1));
}

} // namespace

void rasterizeTriangle(const TriangleSetup& s, int bandTop, int bandBottom,
                       const ColorTarget& color, const DepthMode& depth) {
    const int top = std::max(s.minY, bandTop);
    const int bottom = std::min(s.maxY, bandBottom - 1);
    for (int y = top; y <= bottom; ++y) {
        int first = 0;
        int last = 0;
        coveredSpan(s, y, first, last);
        if (first > last) {
            continue;
        }
        const float rowY = float(y) - s.originY;
        float rowBase[4];
        for (int a = 0; a < 4; ++a) {
            rowBase[a] = s.base[a] + s.dy[a] * rowY;
        }
        std::uint32_t* colorRow = color.pixels + std::size_t(y) * std::size_t(color.pitch);
        std::uint16_t* depthRow =
            depth.test ? depth.target.pixels + std::size_t(y) * std::size_t(depth.target.pitch)
                       : nullptr;
        for (int x = first; x <= last; ++x) {
            const float offsetX = float(x) - s.originX;
            const float z = clampUnit(rowBase[0] + s.dx[0] * offsetX);
            if (depthRow != nullptr && !depthStage(depthRow + x, depthValue(z))) {
                continue;
            }
            colorRow[x] = packColor(clampUnit(rowBase[1] + s.dx[1] * offsetX),
                                    clampUnit(rowBase[2] + s.dx[2] * offsetX),
                                    clampUnit(rowBase[3] + s.dx[3] * offsetX));
        }
    }
}

std::uint32_t drawPoints(const PointSample* points, std::size_t count, const ColorTarget& color,
                         const DepthMode& depth, int tileShift) {
    std::uint32_t tiles = 0;
    if (!depth.test) {
        for (std::size_t i = 0; i < count; ++i) {
            const PointSample& p = points[i];
            tiles |= 1u << (p.x >> tileShift);
            color.pixels[std::size_t(p.y) * std::size_t(color.pitch) + p.x] = p.color;
        }
        return tiles;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const PointSample& p = points[i];
        tiles |= 1u << (p.x >> tileShift);
        std::uint16_t& stored =
            depth.target.pixels[std::size_t(p.y) * std::size_t(depth.target.pitch) + p.x];
        if (p.depth <= stored) {
            stored = p.depth;
            color.pixels[std::size_t(p.y) * std::size_t(color.pitch) + p.x] = p.color;
        }
    }
    return tiles;
}

} // namespace d3d9sw
