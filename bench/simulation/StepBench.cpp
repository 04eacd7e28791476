// One tick of the largest system the dialog can set up: the star and 100 planets, planets
// pulling each other (5 x 101 x 100 pair evaluations), with the angle-free split the step uses
// and with the literal arc-tangent split, in one run so that the two can be compared.

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "math/Random.h"
#include "simulation/PlanetSystem.h"
#include "simulation/SimulationSettings.h"

namespace {

// Bodies like those generation makes for "100 2000 0.1 20 1000 1 1", without its output.
std::vector<Planet> largestSystem() {
    seedRandom(20240101);
    const float starMass = (1000.0f + 1.0f) / 2.0f * 2000.0f;
    std::vector<Planet> bodies = {Planet(static_cast<int>(starMass), 0, 0, 0, 0, 0, 0)};
    while (bodies.size() < 101) {
        float m = 1.0f + rand01() * 999.0f;
        float x = 40.0f * rand01() - 20.0f;
        float y = 40.0f * rand01() - 20.0f;
        float z = 40.0f * rand01() - 20.0f;
        float d = std::sqrt(x * x + y * y + z * z);
        if (d < 0.1f || d > 20.0f) {
            continue;
        }
        float v = std::sqrt(static_cast<float>(6.67e-9 * starMass / d));
        float r = std::sqrt(x * x + z * z);
        bodies.emplace_back(static_cast<int>(m), x, y, z, -z / r * v, 0.0f, x / r * v);
    }
    return bodies;
}

void stepLargestSystem(benchmark::State& state, PullSplit split) {
    std::vector<Planet> bodies = largestSystem();
    Settings settings = simulationDefaults();
    settings.planetGravitation = 1;
    const int count = static_cast<int>(bodies.size());
    PlanetSystem system(settings, bodies.data(), count);
    // Every tick is measured from the same start, so that the two splits see the same orbits and
    // no run drifts into states of its own.
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            *system.planet(i) = bodies[i];
        }
        state.ResumeTiming();
        system.step(split);
        benchmark::DoNotOptimize(system.planet(1)->displacementX());
        benchmark::ClobberMemory();
    }
    state.counters["pairs/tick"] = 5.0 * 101 * 100;
}

void BM_Step_AngleFree(benchmark::State& state) {
    stepLargestSystem(state, PullSplit::AngleFree);
}
void BM_Step_WithAngles(benchmark::State& state) {
    stepLargestSystem(state, PullSplit::WithAngles);
}

BENCHMARK(BM_Step_AngleFree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_WithAngles)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
