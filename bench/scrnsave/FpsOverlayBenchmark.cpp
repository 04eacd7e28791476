// What the --fps text adds to presenting a finished 1280x1024 frame: its copy of the frame and
// the text drawn on it, measured in front of a window that takes the frame and does nothing with
// it. Counters: processor time per frame summed over all threads, and the share of one core that
// takes at 30 frames a second. The window's own cost (copying the frame to its surface, scaling
// it) is the same with or without the text and is left out.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <time.h>
#include <vector>

#include "platform/frame/WindowPresenter.h"
#include "platform/scrnsave/FpsOverlay.h"

namespace {

constexpr int frameWidth = 1280;
constexpr int frameHeight = 1024;

class IdlePresenter : public WindowPresenter {
public:
    bool clientSize(HWND, int& width, int& height) override {
        width = frameWidth;
        height = frameHeight;
        return true;
    }
    bool present(HWND, const FrameView& frame) override {
        benchmark::DoNotOptimize(frame.pixels);
        return true;
    }
};

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// followsLast: each frame follows the one before and names what changed, a block of 5% of the
// frame, as the device's frames of the default scene do (3 to 6%); otherwise every frame is new.
void present(benchmark::State& state, bool withFps, bool followsLast = false) {
    std::vector<std::uint32_t> frame(std::size_t(frameWidth) * frameHeight, 0x00203040);
    IdlePresenter window;
    FpsOverlay overlay(window);
    overlay.reset();
    WindowPresenter& way = withFps ? static_cast<WindowPresenter&>(overlay) : window;
    const FrameRect changed{frameWidth / 2 - 128, frameHeight / 2 - 128, frameWidth / 2 + 128,
                            frameHeight / 2 + 128};
    const int source = 0;
    FrameView view{frame.data(), frameWidth, frameHeight, frameWidth};
    if (followsLast) {
        view.changed = &changed;
        view.changedCount = 1;
        view.source = &source;
    }
    way.present(nullptr, view); // the overlay's copy is made once, on the first frame
    const double start = processSeconds();
    for (auto _ : state) {
        ++view.serial;
        way.present(nullptr, view);
    }
    const double perFrame = (processSeconds() - start) / double(state.iterations());
    state.counters["cpu_ms_per_frame"] = perFrame * 1e3;
    state.counters["cores_at_30fps"] = perFrame * 30.0;
}

void BM_Present(benchmark::State& state) {
    present(state, false);
}
void BM_PresentWithFps(benchmark::State& state) {
    present(state, true);
}

void BM_PresentWithFpsOfFollowingFrames(benchmark::State& state) {
    present(state, true, true);
}

BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWithFps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWithFpsOfFollowingFrames)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
