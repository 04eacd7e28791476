// Whole frames of the real scene on the software device: the renderer's drawFrame over planet
// bodies whose trails and particle rings are full, from a planet system run for 300 ticks. The
// back buffer is 1280 x 1024 and so is the window; the presenter takes each frame in memory and
// glances at it, as a window would before handing it on. Counter: allocations per frame.
//
// The frame also on a device that enables only eight lights at once, as most real ones: the
// renderer then turns on for each draw the lights that reach it (its light budget).
//
// Also: the two ways emitted particles can reach a vertex buffer, side by side on one device.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>
#include <vector>

#include "math/Random.h"
#include "platform/d3d9/Direct3DCreate9.h"
#include "platform/d3d9/SoftwareDirect3D.h"
#include "platform/frame/WindowPresenter.h"
#include "platform/win32/WinUser.h"
#include "render/Renderer.h"
#include "scene/PlanetBody.h"
#include "shell/diagnostics/WinClass.h"
#include "simulation/PlanetSystem.h"
#include "tests/support/AllocationCounter.h"

// No window system here: a failure box goes to standard error.
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}

namespace {

int windowStandIn = 0;
HWND benchWindow() {
    return reinterpret_cast<HWND>(&windowStandIn);
}

class GlancingPresenter : public WindowPresenter {
public:
    bool clientSize(HWND, int& w, int& h) override {
        w = 1280;
        h = 1024;
        return true;
    }
    bool present(HWND, const FrameView& frame) override {
        seen ^= frame.pixels[std::size_t(frame.height / 2) * frame.pitch + frame.width / 2];
        return true;
    }
    std::uint32_t seen = 0;
};

// A planet system of the given number of planets (the star comes on top), generated quietly.
PlanetSystem* quietPlanetSystem(int planets) {
    Settings settings{planets, 1000, 1.0f, 10.0f, 100, 10, 0};
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    std::FILE* sink = std::fopen("/dev/null", "w");
    dup2(fileno(sink), STDOUT_FILENO);
    auto* system = new PlanetSystem(settings);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(sink);
    return system;
}

// The saver's scene as the application builds it: one body per planet, sized by mass and
// coloured by index, moved every tick by its planet's displacement.
IDirect3D9* eightLightDirect3D(UINT sdkVersion) {
    return sdkVersion == D3D_SDK_VERSION ? new d3d9sw::SoftwareDirect3D(0, 8) : nullptr;
}

class Scene {
public:
    explicit Scene(int planets, bool eightLights = false) : window(benchWindow()) {
        setWindowPresenter(&presenter);
        seedRandom(1);
        setDirect3DFactory(eightLights ? &eightLightDirect3D : nullptr);
        renderer = new Renderer(&window);
        setDirect3DFactory(nullptr);
        system = quietPlanetSystem(planets);
        const float n = static_cast<float>(system->count());
        const double largest = std::log(static_cast<double>(system->maxMass()));
        for (int i = 0; i < system->count(); ++i) {
            const Planet* planet = system->planet(i);
            const float fi = static_cast<float>(i);
            const float size = static_cast<float>(std::log(double(planet->mass())) / (2 * largest));
            auto* body = new PlanetBody(renderer, size, planet->x(), planet->y(), planet->z(),
                                        1000.0f, fi / n, (n - fi) / n, fi * fi < n ? 0.0f : 1.0f);
            bodies.push_back(body);
            renderer->addObject(body);
        }
        // 300 ticks: 100 trail steps fill the 50 segments and the 2500 places of every ring.
        for (int tick = 0; tick < 300; ++tick) {
            this->tick(false);
        }
        for (int frame = 0; frame < 3; ++frame) {
            renderer->drawFrame(nullptr); // the first frames size the device's lists
        }
    }
    ~Scene() {
        // Bodies beyond the renderer's slots are not its to destroy.
        for (std::size_t i = Renderer::slotCapacity; i < bodies.size(); ++i) {
            delete bodies[i];
        }
        delete system;
        delete renderer;
        setWindowPresenter(nullptr);
    }

    void tick(bool draw) {
        system->step();
        for (int i = 0; i < system->count(); ++i) {
            const Planet* planet = system->planet(i);
            bodies[std::size_t(i)]->translate(planet->displacementX(), planet->displacementY(),
                                              planet->displacementZ());
        }
        if (draw) {
            renderer->drawFrame(nullptr);
        }
    }

    GlancingPresenter presenter;
    WinClass window;
    Renderer* renderer = nullptr;
    PlanetSystem* system = nullptr;
    std::vector<PlanetBody*> bodies;
};

// One drawFrame: depth surface, clear, camera, 2 passes over every body, present. The second
// argument holds the device to that many active lights (0: any number).
void BM_DrawFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)), state.range(1) == 8);
    const long before = allocationCount();
    const long crowdedBefore = scene.renderer->getLightBudget()->getCrowdedRuns();
    long frames = 0;
    for (auto _ : state) {
        scene.renderer->drawFrame(nullptr);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(frames);
    state.counters["crowded_runs_per_frame"] =
        double(scene.renderer->getLightBudget()->getCrowdedRuns() - crowdedBefore) / double(frames);
    benchmark::DoNotOptimize(scene.presenter.seen);
}

// One whole tick as the application runs it: the orbital step, every body moved, one frame.
void BM_Tick(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    const long before = allocationCount();
    long ticks = 0;
    for (auto _ : state) {
        scene.tick(true);
        ++ticks;
    }
    state.counters["allocs_per_tick"] = double(allocationCount() - before) / double(ticks);
    benchmark::DoNotOptimize(scene.presenter.seen);
}

// 10 planets and the star (the default), 100 planets and the star (the largest; 100 drawn).
BENCHMARK(BM_DrawFrame)
    ->ArgNames({"planets", "lights"})
    ->Args({10, 0})
    ->Args({10, 8})
    ->Args({100, 0})
    ->Args({100, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Tick)
    ->ArgName("planets")
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A trail step's 25 particles (a cloud of 5, then one of 20) reaching a ring of 2500 places on the
// device: locked and written per emission (two locks a step), or kept in memory and the changed
// places uploaded in one lock before the draw (the bucket's way).
struct Position {
    float x, y, z;
};

class RingOnDevice {
public:
    RingOnDevice() : window(benchWindow()) {
        setWindowPresenter(&presenter);
        renderer = new Renderer(&window);
        renderer->getDevice()->CreateVertexBuffer(2500 * 24, D3DUSAGE_POINTS,
                                                  D3DFVF_XYZ | D3DFVF_NORMAL, D3DPOOL_DEFAULT,
                                                  &buffer, nullptr);
        memory.resize(2500);
    }
    ~RingOnDevice() {
        buffer->Release();
        delete renderer;
        setWindowPresenter(nullptr);
    }
    void writePlaces(unsigned char* locked, int first, int count, float seed) {
        for (int i = 0; i < count; ++i) {
            const Position p{seed, seed + float(i), seed - float(i)};
            std::memcpy(locked + std::size_t(i) * 24, &p, sizeof p);
            memory[std::size_t(first + i)] = p;
        }
    }
    void lockAndWrite(int first, int count, float seed) {
        void* data = nullptr;
        buffer->Lock(UINT(first) * 24, UINT(count) * 24, &data, 0);
        writePlaces(static_cast<unsigned char*>(data), first, count, seed);
        buffer->Unlock();
    }

    GlancingPresenter presenter;
    WinClass window;
    Renderer* renderer = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    std::vector<Position> memory;
};

void BM_ParticlesLockedPerEmission(benchmark::State& state) {
    RingOnDevice ring;
    int next = 0;
    float seed = 0.0f;
    for (auto _ : state) {
        ring.lockAndWrite(next, 5, seed);
        ring.lockAndWrite(next + 5, 20, seed);
        next = (next + 25) % 2500;
        seed += 1.0f;
    }
}

void BM_ParticlesUploadedBeforeDraw(benchmark::State& state) {
    RingOnDevice ring;
    int next = 0;
    float seed = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < 25; ++i) {
            ring.memory[std::size_t(next + i)] = Position{seed, seed + float(i), seed - float(i)};
        }
        void* data = nullptr;
        ring.buffer->Lock(UINT(next) * 24, 25 * 24, &data, 0);
        for (int i = 0; i < 25; ++i) {
            std::memcpy(static_cast<unsigned char*>(data) + std::size_t(i) * 24,
                        &ring.memory[std::size_t(next + i)], sizeof(Position));
        }
        ring.buffer->Unlock();
        next = (next + 25) % 2500;
        seed += 1.0f;
    }
}

BENCHMARK(BM_ParticlesLockedPerEmission);
BENCHMARK(BM_ParticlesUploadedBeforeDraw);

} // namespace

BENCHMARK_MAIN();
