// The vertex stage of point lists, held against the plain product of position and matrix, the
// colours of shadeVertices (itself held to the lighting reference) and the projection of the
// point to the pixel whose centre is nearest, written out here: the same samples to the last bit,
// on every kernel, for points well inside, on and just past each side of the view volume, behind
// the eye, not finite, lit or not, with and without normals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/d3d9/D3DX.h"
#include "platform/d3d9/backend/DirtyBand.h"
#include "platform/d3d9/backend/MatrixMath.h"
#include "platform/d3d9/backend/PointShading.h"
#include "platform/d3d9/backend/Quantize.h"
#include "platform/d3d9/backend/VertexShading.h"
#include "tests/platform/d3d9/KernelsOfThisProcessor.h"

namespace {

using namespace d3d9sw;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Vertex {
    float x, y, z, nx, ny, nz;
};

struct Expected {
    bool kept;
    int column, row;
    std::uint16_t depth;
    std::uint32_t color;
};

// The clip-space position of a vertex, the plain product.
ShadedVertex clipPosition(const Vertex& p, const D3DMATRIX& m) {
    ShadedVertex v{};
    float* out[4] = {&v.x, &v.y, &v.z, &v.w};
    for (int c = 0; c < 4; ++c) {
        *out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    }
    return v;
}

// One point at its clip-space position, projected as the device documents it.
Expected project(const ShadedVertex& v, int width, int height) {
    const bool inside = v.w > 0.0f && v.w < kInfinity && v.x >= -v.w && v.x <= v.w && v.y >= -v.w &&
                        v.y <= v.w && v.z >= 0.0f && v.z <= v.w;
    if (!inside) {
        return {false, 0, 0, 0, 0};
    }
    const float inverseW = 1.0f / v.w;
    const int column = int((v.x * inverseW + 1.0f) * 0.5f * float(width) + 0.5f);
    const int row = int((1.0f - v.y * inverseW) * 0.5f * float(height) + 0.5f);
    if (column >= width || row >= height) {
        return {false, 0, 0, 0, 0};
    }
    return {true, column, row, depthValue(std::min(v.z * inverseW, 1.0f)),
            packColor(v.r, v.g, v.b)};
}

struct Scene {
    DrawState state{};
    std::vector<LightRecord> lights;
};

Scene makeScene(bool perspective, bool lighting, std::mt19937& random) {
    Scene scene;
    DrawState& state = scene.state;
    state.worldView = identityMatrix();
    state.worldViewProjection = identityMatrix();
    if (perspective) {
        const D3DXVECTOR3 eye(9, 3, -7), at(0, 0, 0), up(0, 1, 0);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.25f, 1.0f, 500.0f);
        state.worldView = view;
        state.worldViewProjection = multiply(view, projection);
    }
    for (int r = 0; r < 3; ++r) {
        state.normalMatrix[r][r] = 1.0f;
    }
    state.lighting = lighting;
    std::uniform_real_distribution<float> colour(0, 1), place(-5, 5);
    for (int c = 0; c < 3; ++c) {
        state.globalAmbient[c] = 32.0f / 255.0f;
        state.materialDiffuse[c] = 1.0f;
        state.materialAmbient[c] = 1.0f;
    }
    for (int l = 0; l < 11; ++l) {
        // Most as the saver makes them; every third with other attenuations.
        const bool simple = l % 3 != 2;
        scene.lights.push_back({place(random),
                                place(random),
                                place(random),
                                6.9077554f * 6.9077554f,
                                simple ? 0.0f : 0.5f,
                                1.0f,
                                simple ? 0.0f : 0.1f,
                                {colour(random), colour(random), colour(random)},
                                {colour(random), colour(random), colour(random)}});
    }
    state.lightFirst = 0;
    state.lightCount = std::uint32_t(scene.lights.size());
    return scene;
}

// Points on the edges of the view volume under identity transforms (clip space is the
// position, w = 1), and points no projection can draw.
std::vector<Vertex> edgePoints() {
    const float justOver = std::nextafter(1.0f, 2.0f);
    const float justUnder = std::nextafter(0.0f, -1.0f);
    std::vector<Vertex> points;
    for (float x : {-1.0f, 1.0f, justOver, -justOver, 0.0f, 0.37f}) {
        for (float y : {-1.0f, 1.0f, justOver, -justOver, 0.0f, -0.61f}) {
            for (float z : {0.0f, 1.0f, justUnder, justOver, 0.5f}) {
                points.push_back({x, y, z, 0, 0, 0});
            }
        }
    }
    for (const Vertex& v : {Vertex{kNaN, 0, 0.5f, 0, 0, 0}, Vertex{0, kInfinity, 0.5f, 0, 0, 0},
                            Vertex{0, 0, -kInfinity, 0, 0, 0}, Vertex{0, 0, kNaN, 1, 0, 0}}) {
        points.push_back(v);
    }
    return points;
}

std::vector<Vertex> randomPoints(std::mt19937& random, std::size_t count, bool normals) {
    std::uniform_real_distribution<float> place(-8, 8), direction(-2, 2);
    std::vector<Vertex> points;
    while (points.size() < count) {
        const float n = normals ? 1.0f : 0.0f;
        points.push_back({place(random), place(random), place(random), n * direction(random),
                          n * direction(random), n * direction(random)});
    }
    // Behind the eye and on the eye's plane.
    points.push_back({18, 6, -14, 0, 0, 0});
    points.push_back({9, 3, -7, 0, 0, 0});
    return points;
}

void expectSamePoints(const std::vector<Vertex>& points, const Scene& scene, int width, int height,
                      LightingKernel kernel) {
    DrawCommand draw{};
    draw.type = D3DPT_POINTLIST;
    draw.vertices = reinterpret_cast<const std::uint8_t*>(points.data());
    draw.stride = sizeof(Vertex);
    draw.hasNormal = true;
    draw.state = scene.state;
    const int count = int(points.size());
    draw.primitiveCount = std::uint32_t(count);
    auto oracleScratch = std::make_unique<VertexScratch>();
    auto scratch = std::make_unique<VertexScratch>();
    oracleScratch->reachingLights.resize(scene.lights.size());
    scratch->reachingLights.resize(scene.lights.size());
    std::vector<ShadedVertex> shaded(points.size());
    shadeVertices(draw, scene.lights.data(), 0, count, *oracleScratch, shaded.data(), kernel);
    const ShadedPoints run =
        shadePoints(draw, scene.lights.data(), 0, count, width, height, *scratch, kernel);
    ASSERT_EQ(run.count, count);
    int firstRow = height, lastRow = -1;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = points[std::size_t(i)];
        // The position from the plain product here, the colour from shadeVertices (which the
        // lighting tests hold to the reference).
        ShadedVertex oracle = clipPosition(v, scene.state.worldViewProjection);
        const ShadedVertex& lit = shaded[std::size_t(i)];
        oracle.r = lit.r;
        oracle.g = lit.g;
        oracle.b = lit.b;
        // Triangles take shadeVertices' positions: the same bits as the plain product.
        EXPECT_EQ(std::memcmp(&lit, &oracle, 4 * sizeof(float)), 0);
        const Expected e = project(oracle, width, height);
        SCOPED_TRACE(::testing::Message()
                     << "kernel " << int(kernel) << ", " << width << "x" << height << ", point "
                     << i << " (" << v.x << ", " << v.y << ", " << v.z << ")");
        if (!e.kept) {
            EXPECT_EQ(scratch->band[i], kNoBand);
            continue;
        }
        firstRow = std::min(firstRow, e.row);
        lastRow = std::max(lastRow, e.row);
        const PointSample& s = scratch->samples[i];
        ASSERT_EQ(scratch->band[i], e.row >> kBandShift);
        EXPECT_EQ(s.column(), e.column);
        EXPECT_EQ((scratch->band[i] << kBandShift) + s.row(), e.row);
        EXPECT_EQ(s.depth(), e.depth);
        EXPECT_EQ(s.color(), e.color);
    }
    EXPECT_EQ(run.firstRow > run.lastRow, firstRow > lastRow);
    if (firstRow <= lastRow) {
        EXPECT_EQ(run.firstRow, firstRow);
        EXPECT_EQ(run.lastRow, lastRow);
    }
}

TEST(PointShading, SamplesAreThoseOfShadingAndProjectingEachPoint) {
    std::mt19937 random(77);
    for (bool lighting : {true, false}) {
        for (bool normals : {false, true}) {
            const Scene perspective = makeScene(true, lighting, random);
            const Scene identity = makeScene(false, lighting, random);
            for (std::size_t count : {1u, 7u, 8u, 256u, 1038u}) {
                const std::vector<Vertex> points = randomPoints(random, count, normals);
                for (LightingKernel kernel : kernelsOfThisProcessor<LightingKernel>()) {
                    expectSamePoints(points, perspective, 1280, 1024, kernel);
                    expectSamePoints(points, perspective, 37, 29, kernel);
                }
            }
            for (LightingKernel kernel : kernelsOfThisProcessor<LightingKernel>()) {
                expectSamePoints(edgePoints(), identity, 1280, 1024, kernel);
                expectSamePoints(edgePoints(), identity, 37, 29, kernel);
            }
        }
    }
}

TEST(PointShading, NothingKeptLeavesNoRows) {
    const std::vector<Vertex> points(13, Vertex{kNaN, 0, 0, 0, 0, 0});
    std::mt19937 random(5);
    for (LightingKernel kernel : kernelsOfThisProcessor<LightingKernel>()) {
        expectSamePoints(points, makeScene(false, true, random), 64, 64, kernel);
    }
}

} // namespace
