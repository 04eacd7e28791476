// Whole frames of the saver's scene drawn with the device's own calls, in the order the system
// makes them: per body a light, a cube of 12 triangles, a trail of 200 and 2500 particles.
// Counters: allocations per frame (operator new calls while timing) and processor time per
// frame summed over all threads. A saver draws a frame every 33 ms and runs for hours, so the
// paced runs draw at 30 frames a second and count the processor time of the whole period,
// the idle time between frames included: that is what the saver costs a machine.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <time.h>

#include "bench/support/DeviceScene.h"
#include "platform/frame/WindowPresenter.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Keeps nothing but a glance at the frame, as a window would before handing it on.
class NullPresenter : public WindowPresenter {
public:
    int width = 1280;
    int height = 1024;
    std::uint32_t seen = 0;
    bool clientSize(HWND, int& w, int& h) override {
        w = width;
        h = height;
        return true;
    }
    bool present(HWND, const FrameView& frame) override {
        seen ^= frame.pixels[std::size_t(frame.height / 2) * frame.pitch + frame.width / 2];
        return true;
    }
};

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Arguments: bodies, window width and height, threads (0: the device's default), paced.
void BM_Frame(benchmark::State& state) {
    NullPresenter presenter;
    presenter.width = int(state.range(1));
    presenter.height = int(state.range(2));
    synthetic::DeviceScene scene(int(state.range(0)), presenter, int(state.range(3)));
    const bool paced = state.range(4) != 0;
    int frameCount = 0;
    for (int i = 0; i < 20; ++i) {
        scene.frame(frameCount++); // the first frames size the back end's lists
    }
    constexpr auto kTick = std::chrono::microseconds(33333);
    auto nextTick = std::chrono::steady_clock::now();
    const long before = allocationCount();
    const double cpuBefore = processSeconds();
    long frames = 0;
    for (auto _ : state) {
        scene.frame(frameCount++);
        ++frames;
        if (paced) {
            state.PauseTiming();
            nextTick += kTick;
            std::this_thread::sleep_until(nextTick);
            state.ResumeTiming();
        }
    }
    const double cpuPerFrame = (processSeconds() - cpuBefore) / double(frames);
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(frames);
    state.counters["cpu_ms_per_frame"] = 1e3 * cpuPerFrame;
    state.counters["cores_at_30fps"] = 30.0 * cpuPerFrame;
    benchmark::DoNotOptimize(presenter.seen);
}

} // namespace

// The default scene and the largest one, at 30 frames a second on one thread and on the
// device's default pool (processor time is what these show), also on a 3840 x 2160 screen
// (Present scales what changed); then back to back on a window of
// the back buffer's size and on a 1920 x 1080 screen (Present scales), and with 4 and 8 threads.
BENCHMARK(BM_Frame)
    ->ArgNames({"bodies", "w", "h", "threads", "paced"})
    ->Args({11, 1280, 1024, 1, 1})
    ->Args({11, 1280, 1024, 0, 1})
    ->Args({101, 1280, 1024, 1, 1})
    ->Args({101, 1280, 1024, 0, 1})
    ->Args({101, 1280, 1024, 2, 1})
    ->Args({101, 1280, 1024, 4, 1})
    ->Args({11, 3840, 2160, 1, 1})
    ->Args({11, 3840, 2160, 0, 1})
    ->Args({101, 3840, 2160, 1, 1})
    ->Args({101, 3840, 2160, 0, 1})
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Frame)
    ->ArgNames({"bodies", "w", "h", "threads", "paced"})
    ->Args({11, 1280, 1024, 0, 0})
    ->Args({101, 1280, 1024, 0, 0})
    ->Args({11, 1920, 1080, 0, 0})
    ->Args({101, 1920, 1080, 0, 0})
    ->Args({11, 1280, 1024, 1, 0})
    ->Args({101, 1280, 1024, 1, 0})
    ->Args({11, 1280, 1024, 4, 0})
    ->Args({101, 1280, 1024, 4, 0})
    ->Args({11, 1280, 1024, 8, 0})
    ->Args({101, 1280, 1024, 8, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
