// The ambient light sums of a run of particles, as the largest settings make them: 256 vertices
// in a cloud a few units across and the lights of the planets around it, each attenuating as
// a1 d (the saver's lights: a1 = 1, range ln 1000). Each lighting kernel in turn in one run, so
// their times compare directly; all give the same sums to the last bit.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/d3d9/backend/Lighting.h"

namespace {

using namespace d3d9sw;

// Arguments: the kernel (0 portable, 1 AVX2, 2 AVX-512), the number of lights.
void BM_AmbientSums(benchmark::State& state) {
    const auto kernel = LightingKernel(state.range(0));
    if (!runs(kernel)) {
        state.SkipWithError("this processor does not run the kernel");
        return;
    }
    const int lightCount = int(state.range(1));
    constexpr int kCount = 256;
    std::mt19937 random(21);
    std::uniform_real_distribution<float> cloud(-2.0f, 2.0f), around(-4.0f, 4.0f), colour(0, 1);
    std::vector<float> px(kCount), py(kCount), pz(kCount), sums[3];
    for (int i = 0; i < kCount; ++i) {
        px[i] = cloud(random);
        py[i] = cloud(random);
        pz[i] = 30.0f + cloud(random);
    }
    for (auto& sum : sums) {
        sum.assign(kCount, 0.0f);
    }
    std::vector<LightRecord> lights;
    for (int l = 0; l < lightCount; ++l) {
        const float range = 6.9077554f;
        const float c[3] = {colour(random), colour(random), colour(random)};
        lights.push_back({around(random),
                          around(random),
                          30.0f + around(random),
                          range * range,
                          0.0f,
                          1.0f,
                          0.0f,
                          {c[0], c[1], c[2]},
                          {c[0], c[1], c[2]}});
    }
    std::vector<std::uint32_t> indices(lights.size());
    const LightingRun run{kCount,
                          px.data(),
                          py.data(),
                          pz.data(),
                          nullptr,
                          nullptr,
                          nullptr,
                          {sums[0].data(), sums[1].data(), sums[2].data()},
                          {nullptr, nullptr, nullptr}};
    for (auto _ : state) {
        for (std::size_t l = 0; l < indices.size(); ++l) {
            indices[l] = std::uint32_t(l);
        }
        benchmark::DoNotOptimize(
            accumulateAmbientLights(lights.data(), indices.data(), lightCount, run, kernel, true));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount * lightCount);
}

BENCHMARK(BM_AmbientSums)->ArgNames({"kernel", "lights"})->ArgsProduct({{0, 1, 2}, {8, 24}});

} // namespace
