#pragma once
// A fixed set of threads, created once with the device, that share out the jobs of one phase of
// a frame. The calling thread takes part; run returns when every job is done.

#include <atomic>
#include <condition_variable>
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
    void takeJobs(int worker);
    void workerLoop(int worker);

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    JobFunction function = nullptr;
    void* context = nullptr;
    int jobCount = 0;
    std::atomic<int> nextJob{0};
    unsigned generation = 0;
    int busyWorkers = 0;
    bool stopping = false;
};

} // namespace d3d9sw
