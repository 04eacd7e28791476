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

} // namespace

void rasterizeTriangle(const TriangleSetup& s, int bandTop, int bandBottom,
                       const ColorTarget& color, const DepthMode& depth) {
    const int top = std::max(s.minY, bandTop);
    const int bottom = std::min(s.maxY, bandBottom - 1);
    const std::int64_t stepX0 = std::int64_t(s.edgeA[0]) * kSubpixels;
    const std::int64_t stepX1 = std::int64_t(s.edgeA[1]) * kSubpixels;
    const std::int64_t stepX2 = std::int64_t(s.edgeA[2]) * kSubpixels;
    for (int y = top; y <= bottom; ++y) {
        const std::int64_t fx = std::int64_t(s.minX) * kSubpixels;
        const std::int64_t fy = std::int64_t(y) * kSubpixels;
        std::int64_t e0 = s.edgeA[0] * fx + s.edgeB[0] * fy + s.edgeC[0];
        std::int64_t e1 = s.edgeA[1] * fx + s.edgeB[1] * fy + s.edgeC[1];
        std::int64_t e2 = s.edgeA[2] * fx + s.edgeB[2] * fy + s.edgeC[2];
        const float rowY = float(y) - s.originY;
        float rowBase[4];
        for (int a = 0; a < 4; ++a) {
            rowBase[a] = s.base[a] + s.dy[a] * rowY;
        }
        std::uint32_t* colorRow = color.pixels + std::size_t(y) * std::size_t(color.pitch);
        std::uint16_t* depthRow =
            depth.test ? depth.target.pixels + std::size_t(y) * std::size_t(depth.target.pitch)
                       : nullptr;
        for (int x = s.minX; x <= s.maxX; ++x, e0 += stepX0, e1 += stepX1, e2 += stepX2) {
            if ((e0 | e1 | e2) < 0) {
                continue;
            }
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

void drawPoints(const PointSample* points, std::size_t count, const ColorTarget& color,
                const DepthMode& depth) {
    if (!depth.test) {
        for (std::size_t i = 0; i < count; ++i) {
            const PointSample& p = points[i];
            color.pixels[std::size_t(p.y) * std::size_t(color.pitch) + p.x] = p.color;
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const PointSample& p = points[i];
        std::uint16_t& stored =
            depth.target.pixels[std::size_t(p.y) * std::size_t(depth.target.pitch) + p.x];
        if (p.depth <= stored) {
            stored = p.depth;
            color.pixels[std::size_t(p.y) * std::size_t(color.pitch) + p.x] = p.color;
        }
    }
}

} // namespace d3d9sw
