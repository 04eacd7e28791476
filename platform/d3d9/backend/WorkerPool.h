#pragma once
// A fixed set of threads, created once with the device, that share out the jobs of one phase of
// a frame. The calling thread takes part; run returns when every job is done, whether or not
// every worker it woke got to one (on a busy machine some may not be scheduled in time). Idle
// workers sleep in the kernel: a saver draws a frame every 33 ms and must cost nothing in
// between, so nothing here ever spins.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace d3d9sw {

class WorkerPool {
public:
    // The most jobs one phase numbers; run splits a longer list into several phases.
    static constexpr int kMaxJobsPerPhase = (1 << 20) - 1;

    // Lets a test stop a worker at the moment it has woken for a phase and not yet claimed a
    // job, to make it late on purpose.
    struct WakeHook {
        void (*function)(void* context, int worker);
        void* context;
    };

    // participants counts the calling thread; 1 runs everything on the caller.
    explicit WorkerPool(int participants, WakeHook hook = WakeHook{nullptr, nullptr});
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int participants() const { return int(workers.size()) + 1; }

    // Calls job(index, worker) for every index in [0, jobCount), worker in [0, participants()).
    // At most maxParticipants threads (the caller's included) take part: a small phase wakes
    // fewer workers, because waking one costs more than the little work it would take over.
    template <class Job> void run(int jobCount, Job& job, int maxParticipants = 1 << 30) {
        runJobs(
            jobCount, maxParticipants,
            [](void* context, int index, int worker) {
                (*static_cast<Job*>(context))(index, worker);
            },
            &job);
    }

    // The number of participants a device uses: the processors this process may run on (its
    // affinity and its cgroup's quota), at most 8.
    static int defaultParticipants();

    // The time the jobs of the phases since the last call took, summed over the threads that ran
    // them (from each thread's first job of a phase to the end of its last); then starts again.
    // A worker's time may come in just after its phase has ended.
    std::uint64_t takeBusyNanoseconds() { return busyNanoseconds.exchange(0); }

private:
    using JobFunction = void (*)(void* context, int index, int worker);
    // A worker's own wake word, on a cache line of its own: the phase it is asked to join.
    struct alignas(64) Worker {
        std::atomic<std::uint32_t> ticket{0};
        std::thread thread;
    };

    void runJobs(int jobCount, int maxParticipants, JobFunction function, void* context);
    void runPhase(int jobCount, int helpers, JobFunction function, void* context);
    void takeJobs(int worker, std::uint32_t phase);
    void workerLoop(int worker);

    std::vector<std::unique_ptr<Worker>> workers;
    WakeHook wakeHook;
    // The phase's job, published before the phase's claim word.
    std::atomic<JobFunction> function{nullptr};
    std::atomic<void*> context{nullptr};
    // Phase, job count and next job index in one word: a worker claims a job only from the
    // phase it woke up for.
    std::atomic<std::uint64_t> claim{0};
    std::uint32_t phase = 0; // the caller's count of phases
    // Jobs finished in the current phase; the caller sleeps on it until it reaches the count.
    alignas(64) std::atomic<std::uint32_t> doneJobs{0};
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> busyNanoseconds{0};
};

} // namespace d3d9sw
