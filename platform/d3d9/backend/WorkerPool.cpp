#include "platform/d3d9/backend/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/d3d9/backend/ProcessorBudget.h"

namespace d3d9sw {
namespace {

// The claim word: phase (24 bits), job count (20 bits), next job index (20 bits).
constexpr int kPhaseShift = 40;
constexpr std::uint32_t kPhaseMask = (1u << 24) - 1;
constexpr int kCountShift = 20;
constexpr std::uint32_t kFieldMask = (1u << 20) - 1;
static_assert(WorkerPool::kMaxJobsPerPhase == int(kFieldMask));

constexpr int kMostParticipants = 8;

// Sleeps while *word still holds expected. The kernel compares and sleeps in one step, so a
// wake that comes between our load and this call is never lost.
void sleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t expected) {
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected,
            nullptr, nullptr, 0);
}

void wakeOne(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr,
            nullptr, 0);
}

std::uint64_t nowNanoseconds() {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

void wakeAll(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX,
            nullptr, nullptr, 0);
}

} // namespace

WorkerPool::WorkerPool(int participants, WakeHook hook) : wakeHook(hook) {
    for (int worker = 1; worker < participants; ++worker) {
        workers.push_back(std::make_unique<Worker>());
    }
    // Started only when every slot exists, since a worker reads the stopping flag and its slot.
    for (std::size_t w = 0; w < workers.size(); ++w) {
        workers[w]->thread = std::thread([this, w] { workerLoop(int(w) + 1); });
    }
}

WorkerPool::~WorkerPool() {
    stopping.store(true, std::memory_order_release);
    for (auto& worker : workers) {
        worker->ticket.fetch_add(1, std::memory_order_release);
        wakeAll(worker->ticket);
    }
    for (auto& worker : workers) {
        worker->thread.join();
    }
}

int WorkerPool::defaultParticipants() {
    return std::clamp(usableProcessors(), 1, kMostParticipants);
}

void WorkerPool::takeJobs(int worker, std::uint32_t jobPhase) {
    std::uint64_t state = claim.load(std::memory_order_acquire);
    std::uint64_t firstStart = 0;
    for (;;) {
        // The phase and its job count travel with the index, so a worker that is late for a
        // phase can never claim a job of the next one by mistake.
        if (std::uint32_t(state >> kPhaseShift) != (jobPhase & kPhaseMask)) {
            break;
        }
        const auto index = std::uint32_t(state & kFieldMask);
        const auto count = std::uint32_t((state >> kCountShift) & kFieldMask);
        if (index >= count) {
            break;
        }
        if (!claim.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel)) {
            continue;
        }
        if (firstStart == 0) {
            firstStart = nowNanoseconds();
        }
        function.load(std::memory_order_relaxed)(context.load(std::memory_order_relaxed),
                                                 int(index), worker);
        if (doneJobs.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
            wakeOne(doneJobs); // the caller may be asleep waiting for the last job
        }
        state = claim.load(std::memory_order_acquire);
    }
    // A worker may add its time just after the caller has taken the sum; it then counts
    // towards the next one, which is all the sum is used for.
    if (firstStart != 0) {
        busyNanoseconds.fetch_add(nowNanoseconds() - firstStart, std::memory_order_relaxed);
    }
}

void WorkerPool::runJobs(int count, int maxParticipants, JobFunction jobFunction,
                         void* jobContext) {
    if (count <= 0) {
        return;
    }
    const int helpers = std::min({int(workers.size()), count - 1, maxParticipants - 1});
    if (helpers <= 0) {
        const std::uint64_t start = nowNanoseconds();
        for (int index = 0; index < count; ++index) {
            jobFunction(jobContext, index, 0);
        }
        busyNanoseconds.fetch_add(nowNanoseconds() - start, std::memory_order_relaxed);
        return;
    }
    if (count > kMaxJobsPerPhase) {
        // More jobs than a phase can number: run them as several phases.
        struct Offset {
            JobFunction function;
            void* context;
            int first;
        };
        for (int first = 0; first < count; first += kMaxJobsPerPhase) {
            Offset offset{jobFunction, jobContext, first};
            runPhase(
                std::min(count - first, kMaxJobsPerPhase), helpers,
                [](void* c, int index, int worker) {
                    const auto* o = static_cast<Offset*>(c);
                    o->function(o->context, o->first + index, worker);
                },
                &offset);
        }
        return;
    }
    runPhase(count, helpers, jobFunction, jobContext);
}

void WorkerPool::runPhase(int count, int helpers, JobFunction jobFunction, void* jobContext) {
    // No job of the previous phase is running (all were counted done), so these stores race
    // with nothing; the claim word's release publishes them.
    function.store(jobFunction, std::memory_order_relaxed);
    context.store(jobContext, std::memory_order_relaxed);
    doneJobs.store(0, std::memory_order_relaxed);
    phase = (phase + 1) & kPhaseMask;
    if (phase == 0) {
        phase = 1; // 0 is every worker's ticket before its first phase
    }
    claim.store((std::uint64_t(phase) << kPhaseShift) | (std::uint64_t(count) << kCountShift),
                std::memory_order_release);
    for (int w = 0; w < helpers; ++w) {
        workers[std::size_t(w)]->ticket.store(phase, std::memory_order_release);
        wakeOne(workers[std::size_t(w)]->ticket);
    }
    takeJobs(0, phase);
    for (;;) {
        const std::uint32_t done = doneJobs.load(std::memory_order_acquire);
        if (done == std::uint32_t(count)) {
            return;
        }
        sleepWhile(doneJobs, done);
    }
}

void WorkerPool::workerLoop(int worker) {
    Worker& self = *workers[std::size_t(worker) - 1];
    std::uint32_t seen = 0;
    for (;;) {
        std::uint32_t ticket = self.ticket.load(std::memory_order_acquire);
        while (ticket == seen) {
            sleepWhile(self.ticket, seen);
            ticket = self.ticket.load(std::memory_order_acquire);
        }
        if (stopping.load(std::memory_order_acquire)) {
            return;
        }
        seen = ticket;
        if (wakeHook.function != nullptr) {
            wakeHook.function(wakeHook.context, worker);
        }
        takeJobs(worker, seen);
    }
}

} // namespace d3d9sw
