#pragma once
// A fixed set of threads, created once with the device, that share out the jobs of one phase of
// a frame. The calling thread takes part; run returns when every job is done, whether or not
// every worker got to it (on a busy machine some may not be scheduled in time). Between phases
// the workers spin for a short while before they sleep, because waking sleeping threads costs
// far more than a phase of a small frame.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace d3d9sw {

class WorkerPool {
public:
    // participants counts the calling thread; 1 runs everything on the caller.
    explicit WorkerPool(int participants);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int participants() const { return int(threads.size()) + 1; }

    // Calls job(index, worker) for every index in [0, jobCount), worker in [0, participants()).
    template <class Job> void run(int jobCount, Job& job) {
        runJobs(
            jobCount,
            [](void* context, int index, int worker) {
                (*static_cast<Job*>(context))(index, worker);
            },
            &job);
    }

    // The number of participants a device uses on this machine.
    static int defaultParticipants();

private:
    using JobFunction = void (*)(void* context, int index, int worker);
    void runJobs(int jobCount, JobFunction function, void* context);
    void takeJobs(int worker, unsigned phase);
    void workerLoop(int worker);
    bool awaitGeneration(unsigned seen);

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    // The phase's job, published before the phase's generation.
    std::atomic<JobFunction> function{nullptr};
    std::atomic<void*> context{nullptr};
    // Phase, job count and next job index in one word: a worker claims a job only from the
    // phase it woke up for.
    std::atomic<std::uint64_t> claim{0};
    std::atomic<unsigned> generation{0};
    std::atomic<int> doneJobs{0};
    int sleepingWorkers = 0; // guarded by mutex
    std::atomic<bool> stopping{false};
};

} // namespace d3d9sw
