// Whole ticks of the saver: Application::step, that is the planet-system step, every body moved
// and one frame drawn on the software device and presented into memory at 1280x1024. Once at
// the simulation's defaults (no settings file) and once at the largest settings the dialog
// allows: 100 planets, star mass factor 2000, distances 0.1 to 20, masses 1 to 1000, gravitation
// between planets on.
//
// Each run starts from a freshly generated system of one fixed seed, so that every run draws the
// same scene (scenes drawn from the clock moved a run's processor time by up to a sixth, more than
// the differences measured here), and first runs warm-up ticks, so that the trails and particle
// rings are full when timing begins. Counters: allocations per tick,
// processor time per tick summed over all threads, also as the cores the saver needs at 30
// ticks a second, and context switches and moves to another processor per tick, all threads
// (what a pool of threads costs the kernel: a worker woken for a frame adds two switches). Each
// runs on the device's default pool and on one thread (the benchmark's thread pinned to one
// processor before the device is made, as taskset would: the pool fits the processors it may use),
// back to back and paced at 30 ticks a second, when the idle time between ticks is counted too.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "platform/frame/WindowPresenter.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowCreation.h"
#include "shell/Application.h"
#include "shell/diagnostics/WinClass.h"
#include "simulation/PlanetSystem.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int frameWidth = 1280;
constexpr int frameHeight = 1024;
constexpr int warmUpTicks = 600;
constexpr unsigned int kSceneSeed = 20261225;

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
        // The system seeds itself with the clock's seconds plus the screen's number: a screen
        // number that cancels the clock gives the fixed seed, unless the second turns between
        // the two readings, when the system is made again.
        for (;;) {
            const auto now = static_cast<unsigned int>(std::time(nullptr));
            PlanetSystem::setScreen(kSceneSeed - now);
            application = new Application();
            ready = application->init(wrapper) == 0;
            if (!ready || static_cast<unsigned int>(std::time(nullptr)) == now) {
                break;
            }
            delete application;
        }
        PlanetSystem::setScreen(0);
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

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The process's context switches so far, all threads: a worker woken for a frame adds two (its
// wake-up and its sleep), a tick's wait for the next tick one.
double contextSwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_nvcsw + usage.ru_nivcsw);
}

// How often the kernel has moved the process's threads to another processor, all threads.
double migrations() {
    double total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream sched(task.path() / "sched");
        std::string line;
        while (std::getline(sched, line)) {
            if (line.rfind("se.nr_migrations", 0) == 0) {
                total += std::atof(line.c_str() + line.find(':') + 1);
            }
        }
    }
    return total;
}

// Pins the calling thread to the processor it is on while it lives; threads it starts inherit.
class OneProcessor {
public:
    explicit OneProcessor(bool active) : active(active) {
        if (!active) {
            return;
        }
        sched_getaffinity(0, sizeof saved, &saved);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneProcessor() {
        if (active) {
            sched_setaffinity(0, sizeof saved, &saved);
        }
    }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    bool active;
    cpu_set_t saved{};
};

// Arguments: one thread (1) or the default pool (0); paced at 30 ticks a second (1) or not.
void runTicks(benchmark::State& state, const std::string& settings) {
    const OneProcessor pinned(state.range(0) != 0);
    const bool paced = state.range(1) != 0;
    SaverUnderTest saver(settings);
    if (!saver.isReady()) {
        state.SkipWithError("the renderer did not come up");
        return;
    }
    for (int i = 0; i < warmUpTicks; ++i) {
        saver.tick();
    }
    constexpr auto kTick = std::chrono::microseconds(33333);
    auto nextTick = std::chrono::steady_clock::now();
    const double switchesBefore = contextSwitches();
    const double migrationsBefore = migrations();
    const long allocationsBefore = allocationCount();
    const double cpuBefore = processSeconds();
    for (auto _ : state) {
        saver.tick();
        if (paced) {
            state.PauseTiming();
            nextTick += kTick;
            std::this_thread::sleep_until(nextTick);
            state.ResumeTiming();
        }
    }
    const double ticks = double(state.iterations());
    const double cpuPerTick = (processSeconds() - cpuBefore) / ticks;
    state.counters["allocs/tick"] =
        benchmark::Counter(double(allocationCount() - allocationsBefore) / ticks);
    state.counters["switches/tick"] = (contextSwitches() - switchesBefore) / ticks;
    state.counters["migrations/tick"] = (migrations() - migrationsBefore) / ticks;
    state.counters["cpu_ms/tick"] = 1e3 * cpuPerTick;
    state.counters["cores_at_30fps"] = 30.0 * cpuPerTick;
}

void BM_TickDefaultSettings(benchmark::State& state) {
    runTicks(state, "");
}
// A fixed count of ticks per run: each run pays for its own warm-up.
BENCHMARK(BM_TickDefaultSettings)
    ->ArgNames({"one_thread", "paced"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(300);

void BM_TickLargestSettings(benchmark::State& state) {
    runTicks(state, "100 2000 0.1 20 1000 1 1");
}
BENCHMARK(BM_TickLargestSettings)
    ->ArgNames({"one_thread", "paced"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(150);

} // namespace

BENCHMARK_MAIN();
