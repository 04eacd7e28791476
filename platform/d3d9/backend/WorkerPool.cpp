#include "platform/d3d9/backend/WorkerPool.h"

#include <algorithm>

namespace d3d9sw {

WorkerPool::WorkerPool(int participants) {
    for (int worker = 1; worker < participants; ++worker) {
        threads.emplace_back([this, worker] { workerLoop(worker); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

int WorkerPool::defaultParticipants() {
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores, 1u, 16u));
}

void WorkerPool::takeJobs(int worker) {
    for (;;) {
        const int index = nextJob.fetch_add(1, std::memory_order_relaxed);
        if (index >= jobCount) {
            return;
        }
        function(context, index, worker);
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
    {
        std::lock_guard<std::mutex> lock(mutex);
        function = jobFunction;
        context = jobContext;
        jobCount = count;
        nextJob.store(0, std::memory_order_relaxed);
        busyWorkers = int(threads.size());
        ++generation;
    }
    wake.notify_all();
    takeJobs(0);
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [this] { return busyWorkers == 0; });
}

void WorkerPool::workerLoop(int worker) {
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping) {
                return;
            }
            seen = generation;
        }
        takeJobs(worker);
        std::lock_guard<std::mutex> lock(mutex);
        if (--busyWorkers == 0) {
            finished.notify_one();
        }
    }
}

} // namespace d3d9sw
