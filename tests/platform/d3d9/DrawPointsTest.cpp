// Drawing a band's points out of a job's points kept in the draw's order: each kernel this
// processor runs must leave the colour and depth planes exactly as a plain loop over the points
// in order does, and name the same column tiles. The points crowd a few pixels at a few depths,
// so that many share a pixel and a depth and only the order decides which is seen; they lie in
// one band, in a few, in band numbers past 255 on the tallest target, or are dropped, in runs
// of lengths around the 16, 32 and 64 points the AVX2 kernel compares and walks at once.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/d3d9/backend/DirtyBand.h"
#include "platform/d3d9/backend/PointSample.h"
#include "platform/d3d9/backend/Rasterizer.h"
#include "tests/platform/d3d9/KernelsOfThisProcessor.h"

namespace {

using namespace d3d9sw;

std::uint64_t referencePoints(const PointSample* points, const std::uint16_t* bands,
                              std::size_t count, int band, const ColorTarget& color,
                              const DepthMode& depth, int tileShift) {
    std::uint64_t tiles = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (bands[i] != band) {
            continue;
        }
        const PointSample& p = points[i];
        const std::size_t x = std::size_t(p.column());
        const std::size_t y = (std::size_t(band) << kBandShift) + std::size_t(p.row());
        tiles |= std::uint64_t(1) << (x >> tileShift);
        if (depth.test) {
            std::uint16_t& stored = depth.target.pixels[y * std::size_t(depth.target.pitch) + x];
            if (p.depth() > stored) {
                continue;
            }
            stored = p.depth();
        }
        color.pixels[y * std::size_t(color.pitch) + x] = p.color();
    }
    return tiles;
}

// Planes with rows longer than the target, filled with random values.
struct Planes {
    int width, height, colorPitch, depthPitch;
    std::vector<std::uint32_t> color;
    std::vector<std::uint16_t> depth;

    Planes(int w, int h, std::mt19937& random)
        : width(w), height(h), colorPitch(w + 3), depthPitch(w + 5),
          color(std::size_t(colorPitch) * std::size_t(h)),
          depth(std::size_t(depthPitch) * std::size_t(h)) {
        std::uniform_int_distribution<std::uint32_t> any;
        for (auto& c : color) {
            c = any(random);
        }
        for (auto& d : depth) {
            d = std::uint16_t(any(random));
        }
    }
    ColorTarget colorTarget() { return {color.data(), width, height, colorPitch, nullptr}; }
    DepthMode depthMode(bool test) { return {test, {depth.data(), depthPitch, nullptr}}; }
};

enum class Layout { OneBand, FewBands, WithDropped, FarBands };

const char* nameOf(Layout layout) {
    switch (layout) {
    case Layout::OneBand:
        return "one band";
    case Layout::FewBands:
        return "few bands";
    case Layout::WithDropped:
        return "dropped among them";
    case Layout::FarBands:
        return "bands past 255";
    }
    return "";
}

TEST(DrawPoints, EveryKernelDrawsABandsPointsInTheirOrder) {
    struct Case {
        Layout layout;
        int width, height;
    };
    // The saver's width, a narrow target (the smallest tiles), and the tallest target.
    const Case cases[] = {{Layout::OneBand, 1280, 64},
                          {Layout::FewBands, 1280, 64},
                          {Layout::WithDropped, 40, 64},
                          {Layout::FewBands, 17, 64},
                          {Layout::FarBands, 24, 16384}};
    const std::size_t counts[] = {0, 1, 15, 16, 17, 48, 63, 100, 256};
    const std::vector<RasterKernel> kernels = kernelsOfThisProcessor<RasterKernel>();
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const int bandCount = c.height >> kBandShift;
        const int tileShift = DirtyBand::tileShift(c.width);
        // The bands the points may lie in.
        std::vector<int> bandsUsed;
        switch (c.layout) {
        case Layout::OneBand:
            bandsUsed = {2};
            break;
        case Layout::FewBands:
        case Layout::WithDropped:
            bandsUsed = {1, 2, 3};
            break;
        case Layout::FarBands:
            // 256 + 1 would match band 1 if only the low byte were compared.
            bandsUsed = {1, 257, 513, bandCount - 1};
            break;
        }
        for (std::size_t count : counts) {
            for (bool depthTest : {true, false}) {
                std::vector<PointSample> points(count);
                std::vector<std::uint16_t> bands(count);
                for (std::size_t i = 0; i < count; ++i) {
                    // Near the left and right edges, in four rows, at three depths; each
                    // point's colour its own.
                    const auto column = std::uint32_t(random() % 2 == 0 ? random() % 3
                                                                        : std::uint32_t(c.width) -
                                                                              1 - random() % 3);
                    const std::uint32_t row = random() % 2 == 0 ? random() % 2 : 14 + random() % 2;
                    const std::uint32_t depth = 30000 + 1000 * (random() % 3);
                    points[i] = {column | depth << 16, std::uint32_t(i + 1) | row << 24};
                    bands[i] = std::uint16_t(bandsUsed[random() % bandsUsed.size()]);
                    if (c.layout == Layout::WithDropped && random() % 5 == 0) {
                        bands[i] = kNoBand;
                    }
                }
                Planes expected(c.width, c.height, random);
                std::vector<Planes> drawn(kernels.size(), expected);
                for (int band : bandsUsed) {
                    const std::uint64_t expectedTiles = referencePoints(
                        points.data(), bands.data(), count, band, expected.colorTarget(),
                        expected.depthMode(depthTest), tileShift);
                    for (std::size_t k = 0; k < kernels.size(); ++k) {
                        const std::string where =
                            std::string(kernels[k] == RasterKernel::Avx2 ? "avx2" : "portable") +
                            ", " + nameOf(c.layout) + ", " + std::to_string(c.width) + "x" +
                            std::to_string(c.height) + ", " + std::to_string(count) +
                            " points, band " + std::to_string(band) +
                            (depthTest ? ", depth test" : ", no depth test");
                        EXPECT_EQ(drawPoints(points.data(), bands.data(), count, band,
                                             drawn[k].colorTarget(), drawn[k].depthMode(depthTest),
                                             tileShift, kernels[k]),
                                  expectedTiles)
                            << where;
                        ASSERT_EQ(drawn[k].color, expected.color) << where;
                        ASSERT_EQ(drawn[k].depth, expected.depth) << where;
                    }
                }
            }
        }
    }
}

} // namespace
