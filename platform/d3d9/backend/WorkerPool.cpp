#include "platform/d3d9/backend/WorkerPool.h"

#include <algorithm>
#include <chrono>

namespace d3d9sw {
namespace {

// How long an idle worker keeps looking for the next phase before it sleeps.
constexpr auto kSpinTime = std::chrono::microseconds(300);

// The claim word: phase (24 bits), job count (20 bits), next job index (20 bits).
constexpr int kPhaseShift = 40;
constexpr unsigned kPhaseMask = (1u << 24) - 1;
constexpr int kCountShift = 20;
constexpr unsigned kFieldMask = (1u << 20) - 1;

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

WorkerPool::WorkerPool(int participants) {
    for (int worker = 1; worker < participants; ++worker) {
        threads.emplace_back([this, worker] { workerLoop(worker); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping.store(true);
    }
    wake.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

int WorkerPool::defaultParticipants() {
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores, 1u, 8u));
}

void WorkerPool::takeJobs(int worker, unsigned phase) {
    std::uint64_t state = claim.load(std::memory_order_acquire);
    for (;;) {
        // The phase and its job count travel with the index, so a worker that is late for a
        // phase can never claim a job of the next one by mistake.
        if (unsigned(state >> kPhaseShift) != (phase & kPhaseMask)) {
            return;
        }
        const auto index = unsigned(state & kFieldMask);
        const auto count = unsigned((state >> kCountShift) & kFieldMask);
        if (index >= count) {
            return;
        }
        if (!claim.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel)) {
            continue;
        }
        function.load(std::memory_order_relaxed)(context.load(std::memory_order_relaxed),
                                                 int(index), worker);
        doneJobs.fetch_add(1, std::memory_order_release);
        state = claim.load(std::memory_order_acquire);
    }
}

void WorkerPool::runJobs(int count, JobFunction jobFunction, void* jobContext) {
    if (count <= 0) {
        return;
    }
    if (threads.empty() || count == 1) {
        for (int index = 0; index < count; ++index) {
            jobFunction(jobContext, index, 0);
        }
        return;
    }
    if (unsigned(count) > kFieldMask) {
        // More jobs than a phase can number: run them as several phases.
        struct Offset {
            JobFunction function;
            void* context;
            int first;
        };
        for (int first = 0; first < count; first += int(kFieldMask)) {
            Offset offset{jobFunction, jobContext, first};
            runJobs(
                std::min(count - first, int(kFieldMask)),
                [](void* c, int index, int worker) {
                    const auto* o = static_cast<Offset*>(c);
                    o->function(o->context, o->first + index, worker);
                },
                &offset);
        }
        return;
    }
    function.store(jobFunction, std::memory_order_relaxed);
    context.store(jobContext, std::memory_order_relaxed);
    doneJobs.store(0, std::memory_order_relaxed);
    unsigned phase = 0;
    bool anyAsleep = false;
    {
        // Under the lock, so a worker about to sleep either sees the new phase or is counted.
        std::lock_guard<std::mutex> lock(mutex);
        phase = generation.load(std::memory_order_relaxed) + 1;
        claim.store((std::uint64_t(phase & kPhaseMask) << kPhaseShift) |
                        (std::uint64_t(count) << kCountShift),
                    std::memory_order_release);
        generation.store(phase, std::memory_order_release);
        anyAsleep = sleepingWorkers > 0;
    }
    if (anyAsleep) {
        wake.notify_all();
    }
    takeJobs(0, phase);
    for (int spins = 0; doneJobs.load(std::memory_order_acquire) != count; ++spins) {
        if (spins < 4096) {
            relax();
        } else {
            std::this_thread::yield();
        }
    }
}

// True when a new phase has begun, false when the pool is stopping.
bool WorkerPool::awaitGeneration(unsigned seen) {
    const auto deadline = std::chrono::steady_clock::now() + kSpinTime;
    for (int spins = 0;; ++spins) {
        if (stopping.load(std::memory_order_acquire)) {
            return false;
        }
        if (generation.load(std::memory_order_acquire) != seen) {
            return true;
        }
        relax();
        if ((spins & 255) == 255 && std::chrono::steady_clock::now() > deadline) {
            break;
        }
    }
    std::unique_lock<std::mutex> lock(mutex);
    ++sleepingWorkers;
    wake.wait(lock, [&] {
        return stopping.load() || generation.load(std::memory_order_acquire) != seen;
    });
    --sleepingWorkers;
    return !stopping.load();
}

void WorkerPool::workerLoop(int worker) {
    unsigned seen = 0;
    while (awaitGeneration(seen)) {
        seen = generation.load(std::memory_order_acquire);
        takeJobs(worker, seen);
    }
}

} // namespace d3d9sw
