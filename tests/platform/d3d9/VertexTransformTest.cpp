// Reading a run of vertices out of the buffer, held against the plain products and facts worked
// out here one vertex at a time: every format and stride the device takes, runs of whole groups
// of eight and not, starting inside the draw, in buffers that end at the last vertex's last
// byte (the sanitizer build sees any read past it), on every kernel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/d3d9/backend/VertexTransform.h"
#include "tests/platform/d3d9/KernelsOfThisProcessor.h"

namespace {

using namespace d3d9sw;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Format {
    std::uint32_t stride;
    bool hasNormal;
};

// A draw's vertices as bytes, the buffer ending at the last one's position or normal.
struct Buffer {
    Format format;
    std::vector<std::uint8_t> bytes;

    Buffer(Format f, int count)
        : format(f), bytes(std::size_t(count - 1) * f.stride + (f.hasNormal ? 24u : 12u), 0xA5) {}

    void set(int vertex, int at, float value) {
        std::memcpy(bytes.data() + std::size_t(vertex) * format.stride + std::size_t(at) * 4,
                    &value, sizeof value);
    }
    float get(int vertex, int at) const {
        float value;
        std::memcpy(&value,
                    bytes.data() + std::size_t(vertex) * format.stride + std::size_t(at) * 4,
                    sizeof value);
        return value;
    }
};

D3DMATRIX randomMatrix(std::mt19937& random) {
    std::uniform_real_distribution<float> entry(-3, 3);
    D3DMATRIX m{};
    for (auto& row : m.m) {
        for (float& value : row) {
            value = entry(random);
        }
    }
    return m;
}

float product(const Buffer& b, int vertex, const D3DMATRIX& m, int column) {
    return b.get(vertex, 0) * m.m[0][column] + b.get(vertex, 1) * m.m[1][column] +
           b.get(vertex, 2) * m.m[2][column] + m.m[3][column];
}

void expectSameBits(float actual, float expected, const char* what) {
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0)
        << what << ": " << actual << " against " << expected;
}

// Transforms vertices first .. end - 1 of the buffer and checks every result.
void expectRun(const Buffer& b, int first, int end, bool lighting, std::mt19937& random,
               LightingKernel kernel) {
    DrawCommand draw{};
    draw.type = D3DPT_POINTLIST;
    draw.vertices = b.bytes.data();
    draw.stride = b.format.stride;
    draw.hasNormal = b.format.hasNormal;
    draw.state.worldView = randomMatrix(random);
    draw.state.worldViewProjection = randomMatrix(random);
    draw.state.lighting = lighting;
    const int count = end - first;
    auto scratch = std::make_unique<VertexScratch>();
    const RunFacts facts = transformRun(draw, std::uint32_t(first), count, *scratch, kernel);

    bool anyNormal = false;
    float low[3] = {kInfinity, kInfinity, kInfinity};
    float high[3] = {-kInfinity, -kInfinity, -kInfinity};
    for (int i = 0; i < count; ++i) {
        const int v = first + i;
        SCOPED_TRACE(::testing::Message() << "vertex " << v);
        float* const clip[4] = {scratch->cx, scratch->cy, scratch->cz, scratch->cw};
        for (int c = 0; c < 4; ++c) {
            expectSameBits(clip[c][i], product(b, v, draw.state.worldViewProjection, c), "clip");
        }
        for (int n = 3; n < 6 && b.format.hasNormal; ++n) {
            anyNormal = anyNormal || b.get(v, n) != 0.0f;
        }
        if (!lighting) {
            continue;
        }
        float* const view[3] = {scratch->px, scratch->py, scratch->pz};
        for (int c = 0; c < 3; ++c) {
            const float p = product(b, v, draw.state.worldView, c);
            expectSameBits(view[c][i], p, "view");
            low[c] = std::fmin(low[c], p);
            high[c] = std::fmax(high[c], p);
        }
    }
    EXPECT_EQ(facts.anyNormal, anyNormal);
    if (lighting) {
        for (int c = 0; c < 3; ++c) {
            // By value: of a +0 and a -0 either may bound the box.
            EXPECT_EQ(facts.low[c], low[c]) << "axis " << c;
            EXPECT_EQ(facts.high[c], high[c]) << "axis " << c;
        }
    }
}

TEST(VertexTransform, RunsAreThePlainProductsOfTheBuffersVertices) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-8, 8), direction(-1, 1);
    // Strides of the program and wider ones, whose bytes past the vertex are no normal.
    const Format formats[] = {{24, true}, {12, false}, {16, false}, {36, true}};
    // {vertices in the buffer, first vertex of the run}: one vertex, short of a group, whole
    // groups, a group and a bit, the most a job shades, runs that start inside the draw.
    const int runs[][2] = {{1, 0}, {7, 0}, {8, 0}, {9, 0}, {23, 5}, {1040, 0}, {1043, 3}};
    for (const Format& format : formats) {
        for (const auto& run : runs) {
            Buffer b(format, run[0]);
            for (int v = 0; v < run[0]; ++v) {
                for (int k = 0; k < 3; ++k) {
                    b.set(v, k, place(random));
                }
                for (int k = 3; k < 6 && format.hasNormal; ++k) {
                    b.set(v, k, 0.0f);
                }
            }
            // Coordinates that no box takes and positions on the origin.
            b.set(run[0] / 2, 1, kNaN);
            b.set(run[0] - 1, 0, -0.0f);
            for (LightingKernel kernel : kernelsOfThisProcessor<LightingKernel>()) {
                for (bool lighting : {true, false}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "stride " << format.stride << ", " << run[0]
                                 << " vertices from " << run[1] << ", kernel " << int(kernel)
                                 << ", lit " << lighting);
                    expectRun(b, run[1], run[0], lighting, random, kernel);
                }
            }
        }
    }
}

TEST(VertexTransform, AnyNormalOtherThanZeroIsSeenWhereverItIs) {
    std::mt19937 random(3);
    constexpr int kCount = 21; // two whole groups and five
    // {vertex, coordinate, value}: a -0 is zero, a NaN or the least subnormal is not, in the
    // first, a middle and the last vertex, on each coordinate of the normal; and then on every
    // coordinate of every place a vertex takes in the lanes of whole groups (12 cases).
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case {
        int vertex, coordinate;
        float value;
    };
    std::vector<Case> cases = {{0, 3, -0.0f}, {20, 5, -0.0f}, {0, 3, 1.0f},       {9, 4, tiny},
                               {20, 5, kNaN}, {20, 3, -tiny}, {16, 4, -kInfinity}};
    for (int v = 0; v < 12; ++v) {
        cases.push_back({v + 4, 3 + v % 3, -tiny});
    }
    // Side by side, as the program's vertices are, and with room between them.
    for (const Format format : {Format{24, true}, Format{28, true}}) {
        for (const Case& c : cases) {
            Buffer b(format, kCount);
            for (int v = 0; v < kCount; ++v) {
                for (int k = 0; k < 6; ++k) {
                    b.set(v, k, k < 3 ? float(v + k + 1) : 0.0f);
                }
            }
            b.set(c.vertex, c.coordinate, c.value);
            for (LightingKernel kernel : kernelsOfThisProcessor<LightingKernel>()) {
                SCOPED_TRACE(::testing::Message()
                             << "stride " << format.stride << ", vertex " << c.vertex
                             << ", coordinate " << c.coordinate << ", kernel " << int(kernel));
                expectRun(b, 0, kCount, true, random, kernel);
            }
        }
    }
}

} // namespace
