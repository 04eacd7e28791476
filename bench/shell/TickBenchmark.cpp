// Whole ticks of the saver: Application::step, that is the planet-system step, every body moved
// and one frame drawn on the software device and presented into memory at 1280x1024. Once at
// the simulation's defaults (no settings file) and once at the largest settings the dialog
// allows: 100 planets, star mass factor 2000, distances 0.1 to 20, masses 1 to 1000, gravitation
// between planets on.
//
// Each run starts from a freshly generated system and first runs warm-up ticks, so that the
// trails and particle rings are full when timing begins. Counter: allocations per tick.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/d3d9/WindowPresenter.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowCreation.h"
#include "shell/Application.h"
#include "shell/diagnostics/WinClass.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int frameWidth = 1280;
constexpr int frameHeight = 1024;
constexpr int warmUpTicks = 600;

// Copies every presented frame into a buffer of its own, as a window's surface would take it.
class SurfaceCopyPresenter : public WindowPresenter {
public:
    SurfaceCopyPresenter() : pixels(std::size_t(frameWidth) * frameHeight) {}
    bool clientSize(HWND, int& width, int& height) override {
        width = frameWidth;
        height = frameHeight;
        return true;
    }
    bool present(HWND, const FrameView& frame) override {
        for (int y = 0; y < frame.height && y < frameHeight; ++y) {
            std::memcpy(&pixels[std::size_t(y) * frameWidth],
                        frame.pixels + std::size_t(y) * std::size_t(frame.pitch),
                        std::size_t(std::min(frame.width, frameWidth)) * sizeof(std::uint32_t));
        }
        return true;
    }

private:
    std::vector<std::uint32_t> pixels;
};

LRESULT CALLBACK plainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A saver window, its wrapper and an application started in a folder of its own that holds
// the given settings file ("" for none). Generation's lines on standard output are dropped.
class SaverUnderTest {
public:
    explicit SaverUnderTest(const std::string& settings) {
        setWindowPresenter(&presenter);
        window = createTopLevelWindow(
            plainWindow,
            WindowPlacement{PlacementKind::FullScreen, 0, frameWidth, frameHeight, "Orbitalis"});
        wrapper = new WinClass(window);

        const std::filesystem::path previous = std::filesystem::current_path();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orbitalis-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::filesystem::current_path(pattern);
        if (!settings.empty()) {
            std::ofstream("settings.txt") << settings;
        }
        std::fflush(stdout);
        const int savedStdout = dup(STDOUT_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        application = new Application();
        ready = application->init(wrapper) == 0;
        std::fflush(stdout);
        dup2(savedStdout, STDOUT_FILENO);
        close(devNull);
        close(savedStdout);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(pattern);
    }
    ~SaverUnderTest() {
        delete application;
        delete wrapper;
        DestroyWindow(window);
        setWindowPresenter(nullptr);
    }
    SaverUnderTest(const SaverUnderTest&) = delete;
    SaverUnderTest& operator=(const SaverUnderTest&) = delete;

    bool isReady() const { return ready; }
    void tick() {
        unsigned char quitRequested = 0;
        application->step(quitRequested);
    }

private:
    SurfaceCopyPresenter presenter;
    HWND window = nullptr;
    WinClass* wrapper = nullptr;
    Application* application = nullptr;
    bool ready = false;
};

void runTicks(benchmark::State& state, const std::string& settings) {
    SaverUnderTest saver(settings);
    if (!saver.isReady()) {
        state.SkipWithError("the renderer did not come up");
        return;
    }
    for (int i = 0; i < warmUpTicks; ++i) {
        saver.tick();
    }
    const long allocationsBefore = allocationCount();
    for (auto _ : state) {
        saver.tick();
    }
    state.counters["allocs/tick"] = benchmark::Counter(
        double(allocationCount() - allocationsBefore) / double(state.iterations()));
}

void BM_TickDefaultSettings(benchmark::State& state) {
    runTicks(state, "");
}
// A fixed count of ticks per run: each run pays for its own warm-up.
BENCHMARK(BM_TickDefaultSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);

void BM_TickLargestSettings(benchmark::State& state) {
    runTicks(state, "100 2000 0.1 20 1000 1 1");
}
BENCHMARK(BM_TickLargestSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace

BENCHMARK_MAIN();
