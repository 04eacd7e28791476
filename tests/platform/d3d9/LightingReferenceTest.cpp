// The device's lighting formula, held in two ways. First the plain reference against values
// worked out by hand from the documented fixed-function formula (point light: attenuation
// 1 / (a0 + a1 d + a2 d^2), nothing beyond the range, diffuse N . L with the normal as given,
// ambient = material ambient x (global ambient + light ambients x attenuation), summed, then
// clamped). Then every fast path of the vertex stage against the reference, and every kernel
// against the portable one to the last bit, on random inputs and on the edges: a vertex on a
// light, at and around the range, zero and long normals, positions that are NaN or infinite.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/d3d9/backend/Lighting.h"
#include "platform/d3d9/backend/LightingReference.h"
#include "platform/d3d9/backend/MatrixMath.h"
#include "platform/d3d9/backend/VertexShading.h"
#include "tests/platform/d3d9/KernelsOfThisProcessor.h"

namespace {

using namespace d3d9sw;

constexpr float kGrey = 32.0f / 255.0f; // the saver's ambient level
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

DrawState whiteMaterial() {
    DrawState state{};
    state.worldView = identityMatrix();
    state.worldViewProjection = identityMatrix();
    for (int r = 0; r < 3; ++r) {
        state.normalMatrix[r][r] = 1.0f;
    }
    state.lighting = true;
    for (int c = 0; c < 3; ++c) {
        state.globalAmbient[c] = kGrey;
        state.materialDiffuse[c] = 1.0f;
        state.materialAmbient[c] = 1.0f;
    }
    return state;
}

LightRecord pointLight(float x, float y, float z, float range, std::array<float, 3> ambient,
                       std::array<float, 3> diffuse, float a0 = 0, float a1 = 1, float a2 = 0) {
    return {x,
            y,
            z,
            range * range,
            a0,
            a1,
            a2,
            {diffuse[0], diffuse[1], diffuse[2]},
            {ambient[0], ambient[1], ambient[2]}};
}

struct WorkedCase {
    const char* name;
    std::vector<LightRecord> lights;
    float position[3];
    float normal[3];
    float expected[3];
};

void PrintTo(const WorkedCase& c, std::ostream* os) {
    *os << c.name;
}

class ReferenceByHand : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(ReferenceByHand, GivesTheWorkedValue) {
    const WorkedCase& c = GetParam();
    const DrawState state = whiteMaterial();
    float rgb[3];
    referenceVertexColour(state, c.lights.data(), int(c.lights.size()), c.position, c.normal, rgb);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(rgb[k], c.expected[k], 1e-5f) << "channel " << k;
    }
}

// 0.12549 is 32 / 255, the global ambient level with a white material.
INSTANTIATE_TEST_SUITE_P(
    Formula, ReferenceByHand,
    ::testing::Values(
        WorkedCase{"NoLightGivesTheAmbientLevel",
                   {},
                   {0, 0, 0},
                   {0, 0, 1},
                   {0.12549f, 0.12549f, 0.12549f}},
        // d = 2, a1 = 1: attenuation 1/2; 0.12549 + 0.5 x 0.5 = 0.37549.
        WorkedCase{"AmbientAtDistanceTwo",
                   {pointLight(0, 0, 2, 5, {0.5f, 0.5f, 0.5f}, {0, 0, 0})},
                   {0, 0, 0},
                   {0, 0, 0},
                   {0.37549f, 0.37549f, 0.37549f}},
        // d = 3, normal towards the light: N . L = 1; diffuse (1, 0.5, 0) / 3.
        WorkedCase{"DiffuseFacingTheLight",
                   {pointLight(0, 0, 3, 5, {0, 0, 0}, {1, 0.5f, 0})},
                   {0, 0, 0},
                   {0, 0, 1},
                   {0.45882f, 0.29216f, 0.12549f}},
        // A normal of length 2 is used as given: twice the diffuse part, 0.12549 + 2 x 0.2 / 3.
        WorkedCase{"LongNormalIsNotNormalised",
                   {pointLight(0, 0, 3, 5, {0, 0, 0}, {0.2f, 0.2f, 0.2f})},
                   {0, 0, 0},
                   {0, 0, 2},
                   {0.25882f, 0.25882f, 0.25882f}},
        // Light at 45 degrees: N . L = cos 45 = 0.70711, d = sqrt 2: 0.70711 / 1.41421 = 0.5.
        WorkedCase{"SlantedLight",
                   {pointLight(1, 0, 1, 5, {0, 0, 0}, {0.5f, 0.5f, 0.5f})},
                   {0, 0, 0},
                   {0, 0, 1},
                   {0.37549f, 0.37549f, 0.37549f}},
        WorkedCase{"NormalAwayGetsNoDiffuse",
                   {pointLight(0, 0, 3, 5, {0, 0, 0}, {1, 1, 1})},
                   {0, 0, 0},
                   {0, 0, -1},
                   {0.12549f, 0.12549f, 0.12549f}},
        // a0 = 1, a2 = 0.25 at d = 2: 1 / (1 + 0 + 1) = 0.5.
        WorkedCase{"ConstantAndQuadraticAttenuation",
                   {pointLight(2, 0, 0, 5, {0.4f, 0.2f, 0}, {0, 0, 0}, 1, 0, 0.25f)},
                   {0, 0, 0},
                   {0, 0, 0},
                   {0.32549f, 0.22549f, 0.12549f}},
        // d = 2 exactly on a range of 2 is inside; a range a little shorter is not.
        WorkedCase{"OnTheRangeIsInside",
                   {pointLight(0, 2, 0, 2, {0.5f, 0.5f, 0.5f}, {0, 0, 0})},
                   {0, 0, 0},
                   {0, 0, 0},
                   {0.37549f, 0.37549f, 0.37549f}},
        WorkedCase{"JustBeyondTheRangeIsDark",
                   {pointLight(0, 2, 0, 1.999f, {0.5f, 0.5f, 0.5f}, {0, 0, 0})},
                   {0, 0, 0},
                   {0, 0, 0},
                   {0.12549f, 0.12549f, 0.12549f}},
        // On the light the attenuation is as large as it gets: saturated where the light has
        // colour, the ambient level where it has none, and no diffuse part (no direction).
        WorkedCase{"OnTheLightSaturatesItsColours",
                   {pointLight(1, 2, 3, 5, {0.2f, 0, 0.5f}, {0, 1, 0})},
                   {1, 2, 3},
                   {0, 1, 0},
                   {1, 0.12549f, 1}},
        WorkedCase{"NaNPositionGetsNoLight",
                   {pointLight(0, 0, 0, 5, {1, 1, 1}, {1, 1, 1})},
                   {kNaN, 0, 0},
                   {0, 0, 1},
                   {0.12549f, 0.12549f, 0.12549f}},
        WorkedCase{"InfinitePositionGetsNoLight",
                   {pointLight(0, 0, 0, 5, {1, 1, 1}, {1, 1, 1})},
                   {0, -kInfinity, 0},
                   {0, 0, 1},
                   {0.12549f, 0.12549f, 0.12549f}},
        WorkedCase{"NaNNormalGetsNoDiffuse",
                   {pointLight(0, 0, 2, 5, {0, 0, 0}, {1, 1, 1})},
                   {0, 0, 0},
                   {kNaN, 0, 1},
                   {0.12549f, 0.12549f, 0.12549f}},
        // Two lights add up before the clamp: 0.12549 + 0.5 + 0.5 = 1.12549 -> 1.
        WorkedCase{"SumClampsAtOne",
                   {pointLight(0, 0, 1, 5, {0.5f, 0, 0}, {0, 0, 0}),
                    pointLight(0, 0, -1, 5, {0.5f, 0, 0}, {0, 0, 0})},
                   {0, 0, 0},
                   {0, 0, 0},
                   {1, 0.12549f, 0.12549f}}),
    [](const ::testing::TestParamInfo<WorkedCase>& info) { return info.param.name; });

struct TestVertex {
    float x, y, z, nx, ny, nz;
};

// Shades the vertices as one point-list draw with each kernel and checks every colour against
// the reference, and each kernel's colours against the portable kernel's to the last bit.
void expectShadingMatchesReference(const std::vector<TestVertex>& vertices,
                                   const std::vector<LightRecord>& lights, const char* what) {
    DrawCommand draw{};
    draw.type = D3DPT_POINTLIST;
    draw.vertices = reinterpret_cast<const std::uint8_t*>(vertices.data());
    draw.stride = sizeof(TestVertex);
    draw.hasNormal = true;
    draw.primitiveCount = std::uint32_t(vertices.size());
    draw.state = whiteMaterial();
    draw.state.lightFirst = 0;
    draw.state.lightCount = std::uint32_t(lights.size());
    auto scratch = std::make_unique<VertexScratch>();
    scratch->reachingLights.resize(lights.size());
    std::vector<ShadedVertex> portable(vertices.size());
    std::vector<ShadedVertex> out(vertices.size());
    for (LightingKernel kernel : kernelsOfThisProcessor<LightingKernel>()) {
        shadeVertices(draw, lights.data(), 0, int(vertices.size()), *scratch, out.data(), kernel);
        if (kernel == LightingKernel::Portable) {
            portable = out;
        }
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const TestVertex& v = vertices[i];
            const float position[3] = {v.x, v.y, v.z};
            const float normal[3] = {v.nx, v.ny, v.nz};
            float rgb[3];
            referenceVertexColour(draw.state, lights.data(), int(lights.size()), position, normal,
                                  rgb);
            const float got[3] = {out[i].r, out[i].g, out[i].b};
            const float first[3] = {portable[i].r, portable[i].g, portable[i].b};
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(got[c], rgb[c], 2e-5f)
                    << what << ", kernel " << int(kernel) << ", vertex " << i << " (" << v.x << ", "
                    << v.y << ", " << v.z << " / " << v.nx << ", " << v.ny << ", " << v.nz
                    << "), channel " << c;
                ASSERT_EQ(std::memcmp(&got[c], &first[c], sizeof(float)), 0)
                    << what << ", kernel " << int(kernel) << " against the portable one, vertex "
                    << i << ", channel " << c;
            }
        }
    }
}

// Lights as the saver makes them (a1 = 1, range ln 1000, ambient = diffuse) and some with other
// attenuations, which take the general loop.
std::vector<LightRecord> randomLights(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> place(-4, 4), colour(0, 1), factor(0, 2);
    std::vector<LightRecord> lights;
    for (int l = 0; l < count; ++l) {
        const std::array<float, 3> c = {colour(random), colour(random), colour(random)};
        if (l % 3 == 2) {
            lights.push_back(pointLight(place(random), place(random), place(random), 5, c,
                                        {colour(random), colour(random), colour(random)},
                                        factor(random), factor(random), factor(random) + 0.01f));
        } else {
            lights.push_back(
                pointLight(place(random), place(random), place(random), 6.9077554f, c, c));
        }
    }
    return lights;
}

// The edges, placed against the first light.
std::vector<TestVertex> edgeVertices(const LightRecord& light, bool normals) {
    const float range = std::sqrt(light.rangeSquared);
    const float n = normals ? 1.0f : 0.0f;
    return {
        {light.x, light.y, light.z, 0, n, 0},                   // on the light
        {light.x, light.y, light.z + range, 0, 0, n},           // on the range
        {light.x, light.y + range * 0.9999f, light.z, 0, n, 0}, // just inside
        {light.x, light.y + range * 1.0001f, light.z, 0, n, 0}, // just outside
        {light.x + 1e-20f, light.y, light.z, n, 0, 0},          // a hair from it
        {light.x + 0.5f, light.y, light.z, -3 * n, 0, 0},       // long normal
        {kNaN, 0, 0, 0, 0, n},                                  // NaN position
        {0, kInfinity, 0, 0, 0, n},                             // infinite position
        {-kInfinity, kInfinity, 0, n, n, 0},                    //
        // NaN normal (or zero: NaN x 0 would be NaN, and a NaN normal takes the diffuse path)
        {light.x + 0.25f, light.y, light.z, normals ? kNaN : 0.0f, 0, 0},
    };
}

TEST(LightingPaths, EveryKernelGivesTheReferenceColours) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> place(-6, 6), direction(-2, 2);
    for (int lightCount : {1, 3, 11, 70}) {
        const std::vector<LightRecord> lights = randomLights(random, lightCount);
        for (bool normals : {false, true}) {
            // Zero normals take the ambient-only paths (trails, particles), others the diffuse.
            std::vector<TestVertex> vertices = edgeVertices(lights[0], normals);
            while (vertices.size() < 203) {
                vertices.push_back({place(random), place(random), place(random),
                                    normals ? direction(random) : 0.0f,
                                    normals ? direction(random) : 0.0f,
                                    normals ? direction(random) : 0.0f});
            }
            expectShadingMatchesReference(vertices, lights,
                                          normals ? "with normals" : "zero normals");
        }
    }
}

// A vertex on a light used to come out black on one path and saturated on another; now the
// same on every path, for the on-a-light vertex alone and among others of its run of eight.
TEST(LightingPaths, VertexOnALightIsTheSameOnEveryKernel) {
    const std::vector<LightRecord> lights = {
        pointLight(1, 2, 3, 6.9077554f, {0.3f, 0.6f, 0}, {0.3f, 0.6f, 0})};
    for (std::size_t runLength : {1u, 8u, 13u}) {
        std::vector<TestVertex> vertices(runLength, TestVertex{1, 2, 3, 0, 0, 0});
        expectShadingMatchesReference(vertices, lights, "on the light");
    }
    float rgb[3];
    const float on[3] = {1, 2, 3}, none[3] = {0, 0, 0};
    DrawState state = whiteMaterial();
    referenceVertexColour(state, lights.data(), 1, on, none, rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[1], 1.0f);
    EXPECT_NEAR(rgb[2], kGrey, 1e-6f);
}

// The lights a run is lit by: on every kernel those that lightReachesBox lets through, in order,
// for any count of lights (around the eight tested at once) and boxes that are empty, a point,
// infinite or around lights at infinity.
TEST(LightingPaths, EveryKernelSelectsTheLightsThatReachTheBox) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-10, 10), reach(0, 6);
    std::vector<LightRecord> lights;
    for (int l = 0; l < 40; ++l) {
        LightRecord light = pointLight(place(random), place(random), place(random), reach(random),
                                       {1, 1, 1}, {1, 1, 1});
        if (l % 13 == 5) {
            light.y = kInfinity;
        }
        lights.push_back(light);
    }
    struct Box {
        float low[3], high[3];
    };
    std::vector<Box> boxes = {
        {{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}}, // empty
        {{-kInfinity, -kInfinity, -kInfinity}, {kInfinity, kInfinity, kInfinity}},
        {{1, 2, 3}, {1, 2, 3}},
        {{0, kInfinity, 0}, {1, kInfinity, 1}},
    };
    for (int b = 0; b < 200; ++b) {
        const float x = place(random), y = place(random), z = place(random);
        boxes.push_back({{x, y, z}, {x + reach(random), y + reach(random), z + reach(random)}});
    }
    std::vector<std::uint32_t> reaching(lights.size());
    for (const Box& box : boxes) {
        for (std::uint32_t first : {0u, 3u}) {
            for (std::uint32_t count : {0u, 1u, 7u, 8u, 9u, 16u, 37u}) {
                std::vector<std::uint32_t> expected;
                for (std::uint32_t l = first; l < first + count; ++l) {
                    if (lightReachesBox(lights[l], box.low, box.high)) {
                        expected.push_back(l);
                    }
                }
                for (LightingKernel kernel : kernelsOfThisProcessor<LightingKernel>()) {
                    const int selected = selectLightsReachingBox(
                        lights.data(), first, count, box.low, box.high, reaching.data(), kernel);
                    EXPECT_EQ(
                        std::vector<std::uint32_t>(reaching.begin(), reaching.begin() + selected),
                        expected)
                        << "kernel " << int(kernel) << ", lights " << first << " + " << count;
                }
            }
        }
    }
}

} // namespace
