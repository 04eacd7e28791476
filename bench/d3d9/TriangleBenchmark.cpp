// The triangles of the saver's default scene (11 cubes and trails, seen as the frame benchmark
// first sees them), set up once and then drawn band by band as the renderer draws them, with
// each raster kernel in turn: the portable kernel walks each row's span pixel by pixel, the AVX2
// kernel draws groups of eight lanes. Both make the same pixels; this shows what each costs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/support/SyntheticScene.h"
#include "platform/d3d9/D3DX.h"
#include "platform/d3d9/backend/DirtyBand.h"
#include "platform/d3d9/backend/MatrixMath.h"
#include "platform/d3d9/backend/Rasterizer.h"
#include "platform/d3d9/backend/TriangleSetup.h"

namespace {

using namespace d3d9sw;

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kBands = kHeight >> kBandShift;

// The scene's visible triangles, each listed in every band it reaches.
struct BandedTriangles {
    std::vector<TriangleSetup> triangles;
    std::vector<std::vector<std::uint32_t>> bands;
};

BandedTriangles sceneTriangles() {
    const D3DXVECTOR3 eye(50.0f, 3.0f, 0.0f), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 500.0f);
    const D3DMATRIX m = multiply(view, projection);
    BandedTriangles out;
    out.bands.resize(kBands);
    for (const synthetic::Body& body : synthetic::makeBodies(11)) {
        for (const std::vector<synthetic::Vertex>* mesh : {&body.cube, &body.trail}) {
            // Colours vary over each triangle, as the lit ones do.
            std::vector<ShadedVertex> shaded;
            for (std::size_t i = 0; i < mesh->size(); ++i) {
                const synthetic::Vertex& v = (*mesh)[i];
                float clip[4];
                for (int c = 0; c < 4; ++c) {
                    clip[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + m.m[3][c];
                }
                const float shade = 0.2f + 0.1f * float(i % 3);
                shaded.push_back({clip[0], clip[1], clip[2], clip[3], body.r * shade,
                                  body.g * shade, body.b * shade});
            }
            for (std::size_t t = 0; t + 2 < shaded.size(); t += 3) {
                TriangleSetup setup;
                if (!setupTriangle(shaded[t], shaded[t + 1], shaded[t + 2], D3DCULL_CCW, kWidth,
                                   kHeight, setup)) {
                    continue;
                }
                const auto index = std::uint32_t(out.triangles.size());
                out.triangles.push_back(setup);
                for (int band = setup.minY >> kBandShift; band <= setup.maxY >> kBandShift;
                     ++band) {
                    out.bands[std::size_t(band)].push_back(index);
                }
            }
        }
    }
    return out;
}

// Argument: the kernel (0 portable, 1 AVX2). The planes are not cleared between frames: the
// same triangles at the same depths pass the less-or-equal test again, so every frame does
// the same work.
void BM_TriangleRaster(benchmark::State& state) {
    const auto kernel = state.range(0) == 0 ? RasterKernel::Portable : RasterKernel::Avx2;
    if (!runs(kernel)) {
        state.SkipWithError("this processor does not run the kernel");
        return;
    }
    const BandedTriangles scene = sceneTriangles();
    std::vector<std::uint32_t> color(std::size_t(kWidth) * kHeight);
    std::vector<std::uint16_t> depth(std::size_t(kWidth) * kHeight, 0xffff);
    const ColorTarget target{color.data(), kWidth, kHeight, kWidth, nullptr};
    const DepthMode depthMode{true, {depth.data(), kWidth, nullptr}};
    std::size_t calls = 0;
    for (auto _ : state) {
        for (int band = 0; band < kBands; ++band) {
            const int top = band << kBandShift;
            const std::vector<std::uint32_t>& inBand = scene.bands[std::size_t(band)];
            benchmark::DoNotOptimize(rasterizeTriangles(
                scene.triangles.data(), inBand.data(), inBand.size(), top, top + (1 << kBandShift),
                target, depthMode, DirtyBand::tileShift(kWidth), kernel));
            calls += inBand.size();
        }
        benchmark::DoNotOptimize(color.data());
    }
    state.counters["triangles"] = double(scene.triangles.size());
    state.counters["ns_per_call"] = benchmark::Counter(
        double(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_TriangleRaster)->ArgName("avx2")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
