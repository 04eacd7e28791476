// The triangle rasterizer against a plain reference: every pixel of the triangle's box tested
// against the three edge functions one by one, then depth and colour by the per-pixel formulas.
// Each kernel this processor runs must leave the colour and depth planes exactly as the
// reference does, on random triangles of many shapes (ribbon slivers of a few pixels, tiny,
// target-sized, nearly degenerate, partly off the target, with vertices and pixel centres on
// each other's edges), over planes that already hold random values, with and without the depth
// test, on targets of several widths, and with edge functions too large for 32 bits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/d3d9/backend/DirtyBand.h"
#include "platform/d3d9/backend/Quantize.h"
#include "platform/d3d9/backend/Rasterizer.h"
#include "platform/d3d9/backend/TriangleSetup.h"
#include "tests/platform/d3d9/KernelsOfThisProcessor.h"

namespace {

using namespace d3d9sw;

// The definition of what a triangle draws in the rows bandTop .. bandBottom - 1.
void referenceTriangle(const TriangleSetup& s, int bandTop, int bandBottom,
                       const ColorTarget& color, const DepthMode& depth) {
    for (int y = std::max(s.minY, bandTop); y <= std::min(s.maxY, bandBottom - 1); ++y) {
        const float rowY = float(y) - s.originY;
        for (int x = s.minX; x <= s.maxX; ++x) {
            bool covered = true;
            for (int e = 0; e < 3; ++e) {
                const std::int64_t value = std::int64_t(s.edgeA[e]) * kSubpixels * x +
                                           std::int64_t(s.edgeB[e]) * kSubpixels * y + s.edgeC[e];
                covered = covered && value >= 0;
            }
            if (!covered) {
                continue;
            }
            const float offsetX = float(x) - s.originX;
            float value[4];
            for (int a = 0; a < 4; ++a) {
                const float rowBase = s.base[a] + s.dy[a] * rowY;
                value[a] = clampUnit(rowBase + s.dx[a] * offsetX);
            }
            if (depth.test) {
                std::uint16_t& stored =
                    depth.target.pixels[std::size_t(y) * std::size_t(depth.target.pitch) + x];
                const std::uint16_t incoming = depthValue(value[0]);
                if (incoming > stored) {
                    continue;
                }
                stored = incoming;
            }
            color.pixels[std::size_t(y) * std::size_t(color.pitch) + x] =
                packColor(value[1], value[2], value[3]);
        }
    }
}

const char* nameOf(RasterKernel kernel) {
    return kernel == RasterKernel::Avx2 ? "avx2" : "portable";
}

// Colour and depth planes with rows longer than the target, so that a write past a row's end
// shows too.
struct Planes {
    int width, height, colorPitch, depthPitch;
    std::vector<std::uint32_t> color;
    std::vector<std::uint16_t> depth;

    Planes(int w, int h)
        : width(w), height(h), colorPitch(w + 3), depthPitch(w + 5),
          color(std::size_t(colorPitch) * std::size_t(h)),
          depth(std::size_t(depthPitch) * std::size_t(h)) {}
    ColorTarget colorTarget() { return {color.data(), width, height, colorPitch, nullptr}; }
    DepthMode depthMode(bool test) { return {test, {depth.data(), depthPitch, nullptr}}; }
};

// A vertex at screen position (sx, sy), in clip space with w = 1.
ShadedVertex screenVertex(float sx, float sy, float z, float r, float g, float b, int width,
                          int height) {
    return {2.0f * sx / float(width) - 1.0f, 1.0f - 2.0f * sy / float(height), z, 1.0f, r, g, b};
}

enum class Shape { Sliver, Tiny, Large, NearlyDegenerate, OnTheGrid, PartlyOutside };

// Three screen positions of a random triangle of the shape.
void randomCorners(Shape shape, int width, int height, std::mt19937& random, float corners[3][2]) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float cx = unit(random) * float(width);
    const float cy = unit(random) * float(height);
    switch (shape) {
    case Shape::Sliver: {
        // A ribbon's triangle: long along a random direction, a pixel or a few across.
        const float angle = unit(random) * 6.2831853f;
        const float length = 2.0f + unit(random) * 30.0f;
        const float across = 0.1f + unit(random) * 4.0f;
        const float ux = std::cos(angle), uy = std::sin(angle);
        corners[0][0] = cx;
        corners[0][1] = cy;
        corners[1][0] = cx + ux * length;
        corners[1][1] = cy + uy * length;
        const float t = unit(random);
        corners[2][0] = cx + ux * length * t - uy * across;
        corners[2][1] = cy + uy * length * t + ux * across;
        return;
    }
    case Shape::Tiny:
        for (int k = 0; k < 3; ++k) {
            corners[k][0] = cx + unit(random) * 3.0f;
            corners[k][1] = cy + unit(random) * 3.0f;
        }
        return;
    case Shape::Large:
        for (int k = 0; k < 3; ++k) {
            corners[k][0] = unit(random) * float(width);
            corners[k][1] = unit(random) * float(height);
        }
        return;
    case Shape::NearlyDegenerate: {
        // The third corner 1/16 pixel or less off the line through the first two.
        const float dx = (unit(random) - 0.5f) * 40.0f, dy = (unit(random) - 0.5f) * 40.0f;
        const float t = unit(random);
        const float off = (unit(random) - 0.5f) / 8.0f;
        corners[0][0] = cx;
        corners[0][1] = cy;
        corners[1][0] = cx + dx;
        corners[1][1] = cy + dy;
        corners[2][0] = cx + dx * t - dy * off / 40.0f;
        corners[2][1] = cy + dy * t + dx * off / 40.0f;
        return;
    }
    case Shape::OnTheGrid:
        // Whole and half pixels: edges through pixel centres, where the top-left rule decides.
        for (int k = 0; k < 3; ++k) {
            corners[k][0] = std::round((cx + (unit(random) - 0.5f) * 24.0f) * 2.0f) / 2.0f;
            corners[k][1] = std::round((cy + (unit(random) - 0.5f) * 24.0f) * 2.0f) / 2.0f;
        }
        return;
    case Shape::PartlyOutside:
        for (int k = 0; k < 3; ++k) {
            corners[k][0] = (unit(random) * 1.4f - 0.2f) * float(width);
            corners[k][1] = (unit(random) * 1.4f - 0.2f) * float(height);
        }
        return;
    }
}

struct TargetCase {
    int width;
    int height;
    int triangles;
};

TEST(Rasterizer, EveryKernelDrawsWhatTheReferenceDraws) {
    // The saver's width; widths around the groups of lanes the kernels use (the last columns
    // of a row are reached by groups moved left); narrower than a group; and the tallest
    // target the device makes, where edge functions are largest.
    const TargetCase targets[] = {{1280, 48, 3000}, {17, 40, 1500}, {13, 40, 1500},
                                  {8, 24, 800},     {5, 24, 800},   {24, 16384, 60}};
    const Shape shapes[] = {Shape::Sliver,           Shape::Tiny,      Shape::Large,
                            Shape::NearlyDegenerate, Shape::OnTheGrid, Shape::PartlyOutside};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const TargetCase& target : targets) {
        Planes expected(target.width, target.height);
        std::vector<Planes> drawn(kernelsOfThisProcessor<RasterKernel>().size(), expected);
        int drawnTriangles = 0;
        for (int t = 0; t < target.triangles; ++t) {
            const Shape shape = shapes[t % 6];
            float corners[3][2];
            randomCorners(shape, target.width, target.height, random, corners);
            // Colours partly beyond [0, 1], so the clamp matters; depths over the whole range.
            ShadedVertex v[3];
            for (int k = 0; k < 3; ++k) {
                v[k] = screenVertex(corners[k][0], corners[k][1], unit(random),
                                    unit(random) * 1.4f - 0.2f, unit(random), unit(random) * 1.2f,
                                    target.width, target.height);
            }
            TriangleSetup setup;
            if (!setupTriangle(v[0], v[1], v[2], D3DCULL_NONE, target.width, target.height,
                               setup)) {
                continue;
            }
            ++drawnTriangles;
            // Edge functions scaled by a whole number cover the same pixel centres (the
            // top-left rule's offset of 1 scales with them); scaled this far they no longer
            // fit 32 bits over a group of lanes.
            if (t % 5 == 4) {
                constexpr int kScale = 1 << 12;
                for (int e = 0; e < 3; ++e) {
                    setup.edgeA[e] *= kScale;
                    setup.edgeB[e] *= kScale;
                    setup.edgeC[e] *= kScale;
                }
            }
            // Now and then fresh random contents, so depth tests both pass and fail.
            if (t % 50 == 0) {
                std::uniform_int_distribution<std::uint32_t> any;
                for (std::size_t i = 0; i < expected.color.size(); ++i) {
                    expected.color[i] = any(random);
                }
                for (std::size_t i = 0; i < expected.depth.size(); ++i) {
                    expected.depth[i] = std::uint16_t(any(random));
                }
                for (Planes& planes : drawn) {
                    planes.color = expected.color;
                    planes.depth = expected.depth;
                }
            }
            const bool depthTest = t % 7 != 3;
            // Band by band, as the renderer calls it.
            for (int top = setup.minY & ~((1 << kBandShift) - 1); top <= setup.maxY;
                 top += 1 << kBandShift) {
                const int bottom = std::min(target.height, top + (1 << kBandShift));
                referenceTriangle(setup, top, bottom, expected.colorTarget(),
                                  expected.depthMode(depthTest));
                for (std::size_t k = 0; k < drawn.size(); ++k) {
                    rasterizeTriangle(setup, top, bottom, drawn[k].colorTarget(),
                                      drawn[k].depthMode(depthTest),
                                      kernelsOfThisProcessor<RasterKernel>()[k]);
                }
            }
            for (std::size_t k = 0; k < drawn.size(); ++k) {
                const std::string where =
                    std::string(nameOf(kernelsOfThisProcessor<RasterKernel>()[k])) + ", target " +
                    std::to_string(target.width) + "x" + std::to_string(target.height) +
                    ", triangle " + std::to_string(t);
                ASSERT_EQ(drawn[k].color, expected.color) << where;
                ASSERT_EQ(drawn[k].depth, expected.depth) << where;
            }
        }
        EXPECT_GT(drawnTriangles, target.triangles / 3) << target.width << "x" << target.height;
    }
}

// A band's triangles in one call, as the renderer draws them: in the order given (not the
// order of the array), each over what the ones before it drew. The triangles overlap and share
// one depth, so with the less-or-equal test the last one drawn on a pixel is the one seen. The
// call returns the column tiles of the triangles' boxes.
TEST(Rasterizer, BandOfTrianglesIsDrawnInTheGivenOrder) {
    constexpr int kWidth = 200, kHeight = 40;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<TriangleSetup> triangles;
    while (triangles.size() < 60) {
        float corners[3][2];
        randomCorners(triangles.size() % 2 == 0 ? Shape::Sliver : Shape::Tiny, kWidth, kHeight,
                      random, corners);
        ShadedVertex v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = screenVertex(corners[k][0], corners[k][1], 0.5f, unit(random), unit(random),
                                unit(random), kWidth, kHeight);
        }
        TriangleSetup setup;
        if (setupTriangle(v[0], v[1], v[2], D3DCULL_NONE, kWidth, kHeight, setup)) {
            triangles.push_back(setup);
        }
    }
    std::vector<std::uint32_t> order(triangles.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), random);
    const int tileShift = DirtyBand::tileShift(kWidth);
    for (bool depthTest : {true, false}) {
        Planes expected(kWidth, kHeight);
        std::fill(expected.depth.begin(), expected.depth.end(), std::uint16_t(65535));
        std::vector<Planes> drawn(kernelsOfThisProcessor<RasterKernel>().size(), expected);
        for (int top = 0; top < kHeight; top += 1 << kBandShift) {
            const int bottom = std::min(kHeight, top + (1 << kBandShift));
            std::vector<std::uint32_t> inBand;
            std::uint64_t expectedTiles = 0;
            for (std::uint32_t index : order) {
                const TriangleSetup& t = triangles[index];
                if (t.minY < bottom && t.maxY >= top) {
                    inBand.push_back(index);
                    expectedTiles |= DirtyBand::tilesOver(t.minX, t.maxX + 1, tileShift);
                    referenceTriangle(t, top, bottom, expected.colorTarget(),
                                      expected.depthMode(depthTest));
                }
            }
            for (std::size_t k = 0; k < drawn.size(); ++k) {
                const std::uint64_t tiles =
                    rasterizeTriangles(triangles.data(), inBand.data(), inBand.size(), top, bottom,
                                       drawn[k].colorTarget(), drawn[k].depthMode(depthTest),
                                       tileShift, kernelsOfThisProcessor<RasterKernel>()[k]);
                EXPECT_EQ(tiles, expectedTiles)
                    << nameOf(kernelsOfThisProcessor<RasterKernel>()[k]) << ", rows from " << top;
            }
        }
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            EXPECT_EQ(drawn[k].color, expected.color)
                << nameOf(kernelsOfThisProcessor<RasterKernel>()[k]) << ", depth test "
                << depthTest;
            EXPECT_EQ(drawn[k].depth, expected.depth)
                << nameOf(kernelsOfThisProcessor<RasterKernel>()[k]) << ", depth test "
                << depthTest;
        }
    }
}

// Gradients that are not finite (a float area that rounds to nothing) or colours that are NaN
// reach the clamp as NaN or infinite values: every kernel clamps them as the reference does.
TEST(Rasterizer, NonFiniteAttributesAreClampedAlike) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (float gradient : {nan, infinity, -infinity}) {
        Planes expected(40, 20);
        std::fill(expected.depth.begin(), expected.depth.end(), std::uint16_t(65535));
        std::vector<Planes> drawn(kernelsOfThisProcessor<RasterKernel>().size(), expected);
        TriangleSetup setup;
        const ShadedVertex a = screenVertex(2, 2, 0.5f, 0.5f, 0.5f, 0.5f, 40, 20);
        const ShadedVertex b = screenVertex(30, 4, 0.5f, 0.5f, 0.5f, 0.5f, 40, 20);
        const ShadedVertex c = screenVertex(5, 18, 0.5f, 0.5f, 0.5f, 0.5f, 40, 20);
        ASSERT_TRUE(setupTriangle(a, b, c, D3DCULL_NONE, 40, 20, setup));
        for (int k = 0; k < 4; ++k) {
            setup.dx[k] = gradient;
        }
        setup.base[2] = nan;
        for (int top = 0; top < 20; top += 16) {
            referenceTriangle(setup, top, std::min(20, top + 16), expected.colorTarget(),
                              expected.depthMode(true));
            for (std::size_t k = 0; k < drawn.size(); ++k) {
                rasterizeTriangle(setup, top, std::min(20, top + 16), drawn[k].colorTarget(),
                                  drawn[k].depthMode(true),
                                  kernelsOfThisProcessor<RasterKernel>()[k]);
            }
        }
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            EXPECT_EQ(drawn[k].color, expected.color)
                << nameOf(kernelsOfThisProcessor<RasterKernel>()[k]);
            EXPECT_EQ(drawn[k].depth, expected.depth)
                << nameOf(kernelsOfThisProcessor<RasterKernel>()[k]);
        }
    }
}

} // namespace
