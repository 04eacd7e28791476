// The vertex stage of triangle runs, held against what triangles took before it existed:
// shadeVertices' positions and colours, outsidePlanes and the finite check of every vertex, and
// setupTriangle of every triangle that needs no clipping, to the last bit, on every kernel, with
// vertices inside, on and just past each plane of the view volume, on the eye's plane, tiny,
// huge and not finite, lit or not, for each cull mode and winding.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/d3d9/D3DX.h"
#include "platform/d3d9/backend/Clipper.h"
#include "platform/d3d9/backend/MatrixMath.h"
#include "platform/d3d9/backend/TriangleSetup.h"
#include "platform/d3d9/backend/VertexShading.h"
#include "tests/platform/d3d9/KernelsOfThisProcessor.h"

namespace {

using namespace d3d9sw;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Vertex {
    float x, y, z, nx, ny, nz;
};

struct VertexRun {
    DrawState state{};
    std::vector<LightRecord> lights;
    std::vector<Vertex> vertices;
};

// Lights around (0, 0, depth) in view space, reaching most of the run's vertices.
void addLightsAndMaterial(VertexRun& run, bool lighting, float depth, std::mt19937& random) {
    DrawState& state = run.state;
    for (int r = 0; r < 3; ++r) {
        state.normalMatrix[r][r] = 1.0f;
    }
    state.lighting = lighting;
    std::uniform_real_distribution<float> colour(0, 1), place(-5, 5);
    for (int c = 0; c < 3; ++c) {
        state.globalAmbient[c] = 32.0f / 255.0f;
        state.materialDiffuse[c] = colour(random);
        state.materialAmbient[c] = colour(random);
    }
    for (int l = 0; l < 5; ++l) {
        const bool simple = l % 2 == 0;
        run.lights.push_back({place(random),
                              place(random),
                              depth + place(random),
                              400.0f,
                              simple ? 0.0f : 0.5f,
                              1.0f,
                              simple ? 0.0f : 0.1f,
                              {colour(random), colour(random), colour(random)},
                              {colour(random), colour(random), colour(random)}});
    }
    state.lightCount = std::uint32_t(run.lights.size());
}

// Clip space (x, y, z / 2, z) from the position (x, y, z): every value below lands on, just
// inside or just outside a plane of the view volume, or cannot be drawn at all.
VertexRun edgeRun(bool lighting, std::mt19937& random) {
    VertexRun run;
    run.state.worldView = identityMatrix();
    D3DMATRIX& m = run.state.worldViewProjection;
    m = D3DMATRIX{};
    m.m[0][0] = 1.0f;
    m.m[1][1] = 1.0f;
    m.m[2][2] = 0.5f;
    m.m[2][3] = 1.0f;
    addLightsAndMaterial(run, lighting, 0.0f, random);
    const float justOver = std::nextafter(1.0f, 2.0f);
    const float justUnder = std::nextafter(0.0f, -1.0f);
    const float across[] = {-1.0f,  1.0f, justOver,  -justOver,  0.0f, 0.37f,
                            1e-30f, kNaN, kInfinity, -kInfinity, 3e38f};
    for (float x : across) {
        for (float y : across) {
            for (float z : {0.0f, 1.0f, 2.0f, justUnder, 1e-30f, 3e38f, kInfinity, kNaN}) {
                run.vertices.push_back({x, y, z, 0.0f, 0.0f, 1.0f});
            }
        }
    }
    return run;
}

// As the saver draws: a perspective camera, vertices around the origin, most of them in view.
VertexRun sceneRun(bool lighting, bool normals, std::mt19937& random) {
    VertexRun run;
    const D3DXVECTOR3 eye(9, 3, -7), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.25f, 1.0f, 500.0f);
    run.state.worldView = view;
    run.state.worldViewProjection = multiply(view, projection);
    addLightsAndMaterial(run, lighting, 12.0f, random);
    std::uniform_real_distribution<float> place(-8, 8), direction(-2, 2);
    const float n = normals ? 1.0f : 0.0f;
    for (int i = 0; i < 768; ++i) {
        run.vertices.push_back({place(random), place(random), place(random), n * direction(random),
                                n * direction(random), n * direction(random)});
    }
    return run;
}

bool isFinite(const ShadedVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

void expectSameAsBefore(const VertexRun& run, int width, int height, LightingKernel kernel,
                        std::mt19937& random) {
    DrawCommand draw{};
    draw.type = D3DPT_TRIANGLELIST;
    draw.vertices = reinterpret_cast<const std::uint8_t*>(run.vertices.data());
    draw.stride = sizeof(Vertex);
    draw.hasNormal = true;
    draw.state = run.state;
    const int count = int(run.vertices.size());
    auto oracleScratch = std::make_unique<VertexScratch>();
    auto scratch = std::make_unique<VertexScratch>();
    oracleScratch->reachingLights.resize(run.lights.size());
    scratch->reachingLights.resize(run.lights.size());
    std::vector<ShadedVertex> shaded(run.vertices.size());
    shadeVertices(draw, run.lights.data(), 0, count, *oracleScratch, shaded.data(), kernel);
    shadeTriangleVertices(draw, run.lights.data(), 0, count, width, height, *scratch, kernel);
    const VertexScratch& s = *scratch;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(::testing::Message() << "kernel " << int(kernel) << ", vertex " << i);
        const ShadedVertex& v = shaded[std::size_t(i)];
        const ShadedVertex placed{s.cx[i],  s.cy[i],    s.cz[i],  s.cw[i],
                                  s.red[i], s.green[i], s.blue[i]};
        EXPECT_EQ(std::memcmp(&placed, &v, sizeof v), 0);
        EXPECT_EQ(s.code[i] & kOutsideVolume, outsidePlanes(v));
        EXPECT_EQ((s.code[i] & kNotFinite) != 0, !isFinite(v));
    }
    // Triangles of any three vertices; the ones inside the view volume are set up from the
    // screen positions as emitPlaced does it.
    std::uniform_int_distribution<int> pick(0, count - 1);
    int setUp = 0;
    for (int t = 0; t < 6000; ++t) {
        const int corners[3] = {pick(random), pick(random), pick(random)};
        const unsigned any = s.code[corners[0]] | s.code[corners[1]] | s.code[corners[2]];
        if ((any & (kOutsideVolume | kNotFinite)) != 0) {
            continue;
        }
        for (D3DCULL cull : {D3DCULL_NONE, D3DCULL_CCW, D3DCULL_CW}) {
            SCOPED_TRACE(::testing::Message()
                         << "kernel " << int(kernel) << ", triangle " << corners[0] << " "
                         << corners[1] << " " << corners[2] << ", cull " << int(cull));
            TriangleSetup before, after;
            std::memset(&before, 0, sizeof before);
            std::memset(&after, 0, sizeof after);
            const bool drawnBefore =
                setupTriangle(shaded[std::size_t(corners[0])], shaded[std::size_t(corners[1])],
                              shaded[std::size_t(corners[2])], cull, width, height, before);
            bool drawnAfter = false;
            if ((any & kNotProjected) == 0) {
                ScreenVertex v[3];
                for (int k = 0; k < 3; ++k) {
                    const int i = corners[k];
                    v[k] = {s.screenX[i],
                            s.screenY[i],
                            {s.screenZ[i], s.red[i], s.green[i], s.blue[i]}};
                }
                const std::int64_t area = windingArea(v);
                drawnAfter = !culledByWinding(area, cull) &&
                             setupScreenTriangle(v, area, width, height, after);
            }
            ASSERT_EQ(drawnAfter, drawnBefore);
            EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
            setUp += drawnBefore ? 1 : 0;
        }
    }
    // Not a count to meet: only that the comparison above saw triangles drawn.
    EXPECT_GT(setUp, 0);
}

TEST(TriangleVertexShading, VerticesAndSetUpsAreThoseOfShadingAndSettingUpEachTriangle) {
    std::mt19937 random(31);
    for (bool lighting : {true, false}) {
        const std::vector<VertexRun> runs = {edgeRun(lighting, random),
                                             sceneRun(lighting, true, random),
                                             sceneRun(lighting, false, random)};
        for (const VertexRun& run : runs) {
            for (LightingKernel kernel : kernelsOfThisProcessor<LightingKernel>()) {
                expectSameAsBefore(run, 1280, 1024, kernel, random);
                expectSameAsBefore(run, 37, 29, kernel, random);
            }
        }
    }
}

} // namespace
