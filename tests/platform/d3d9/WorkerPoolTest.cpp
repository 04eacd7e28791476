// The worker pool runs every job of a phase exactly once, phase after phase, however the
// workers happen to be scheduled. The interleavings it is built for are forced here with a
// hook that holds a worker back, not left to chance.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/d3d9/backend/WorkerPool.h"

namespace {

using d3d9sw::WorkerPool;

TEST(WorkerPoolTest, EveryJobOfEveryPhaseRunsOnce) {
    for (int participants : {1, 2, 8}) {
        WorkerPool pool(participants);
        std::vector<std::atomic<int>> runs(64);
        for (int phase = 0; phase < 3000; ++phase) {
            const int count = 1 + phase % 64;
            for (auto& r : runs) {
                r.store(0);
            }
            auto job = [&](int index, int worker) {
                EXPECT_LT(worker, participants);
                runs[std::size_t(index)].fetch_add(1);
            };
            pool.run(count, job);
            for (int i = 0; i < 64; ++i) {
                ASSERT_EQ(runs[std::size_t(i)].load(), i < count ? 1 : 0)
                    << "phase " << phase << " job " << i;
            }
        }
    }
}

// A gate that a worker's wake hook waits at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int arrivals = 0;

    static void hold(void* context, int) {
        auto* gate = static_cast<Gate*>(context);
        std::unique_lock<std::mutex> lock(gate->mutex);
        if (gate->arrivals++ == 0) {
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->open; }); // only its first wake
        }
    }
    void waitForArrival() {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return arrivals > 0; }));
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// The worker wakes for the first phase but is held until the second has begun: the caller
// must finish the first phase alone, and the late worker must then take a job of the second
// phase only, never one of the first that is gone.
TEST(WorkerPoolTest, WorkerLateForAPhaseJoinsOnlyTheNextOne) {
    Gate gate;
    WorkerPool pool(2, {&Gate::hold, &gate});
    std::vector<int> firstRuns(4, 0);
    auto first = [&](int index, int worker) {
        EXPECT_EQ(worker, 0);
        ++firstRuns[std::size_t(index)];
    };
    pool.run(4, first);
    EXPECT_EQ(firstRuns, std::vector<int>(4, 1));
    gate.waitForArrival(); // the worker did wake for the first phase, and is held

    std::atomic<int> secondOnWorker{-1};
    std::atomic<int> secondRuns[2] = {0, 0};
    auto second = [&](int index, int worker) {
        secondRuns[index].fetch_add(1);
        if (index == 0) {
            // The caller claims job 0 (the worker is still held); job 1 is left for the late
            // worker, which must get to it once it is let go.
            gate.release();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (secondOnWorker.load() < 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
            EXPECT_EQ(secondOnWorker.load(), 1);
        } else {
            secondOnWorker.store(worker);
        }
    };
    pool.run(2, second);
    EXPECT_EQ(secondRuns[0].load(), 1);
    EXPECT_EQ(secondRuns[1].load(), 1);
    EXPECT_EQ(firstRuns, std::vector<int>(4, 1));
}

TEST(WorkerPoolTest, JobCountPastThePhaseLimitIsSplitAndRunsEachJobOnce) {
    WorkerPool pool(3);
    for (int count : {WorkerPool::kMaxJobsPerPhase, WorkerPool::kMaxJobsPerPhase + 1,
                      2 * WorkerPool::kMaxJobsPerPhase + 3}) {
        std::vector<std::atomic<std::uint8_t>> runs(std::size_t(count) + 1);
        auto job = [&](int index, int) { runs[std::size_t(index)].fetch_add(1); };
        pool.run(count, job);
        for (int i = 0; i <= count; ++i) {
            ASSERT_EQ(runs[std::size_t(i)].load(), i < count ? 1 : 0) << count << " jobs, " << i;
        }
    }
}

TEST(WorkerPoolTest, SmallPhaseUsesOnlyTheParticipantsItIsAllowed) {
    WorkerPool pool(8);
    for (int allowed : {1, 2, 5}) {
        std::atomic<int> highestWorker{0};
        std::atomic<int> runs{0};
        auto job = [&](int, int worker) {
            int seen = highestWorker.load();
            while (worker > seen && !highestWorker.compare_exchange_weak(seen, worker)) {
            }
            runs.fetch_add(1);
        };
        pool.run(200, job, allowed);
        EXPECT_EQ(runs.load(), 200);
        EXPECT_LT(highestWorker.load(), allowed);
    }
}

// What the frames' thread count is decided on: the jobs' time summed over the threads, on the
// caller alone and on several. Jobs that sleep take at least their sleep, however loaded.
TEST(WorkerPoolTest, BusyTimeIsTheJobsTimeSummedOverTheThreads) {
    for (int participants : {1, 3}) {
        WorkerPool pool(participants);
        auto job = [](int, int) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
        pool.run(6, job);
        pool.run(3, job, 1);
        // A worker may add its time just after its phase: wait for it, not for a fixed time.
        std::uint64_t busy = pool.takeBusyNanoseconds();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (busy < 18'000'000u && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            busy += pool.takeBusyNanoseconds();
        }
        EXPECT_GE(busy, 18'000'000u) << participants << " participants";
        EXPECT_LT(busy, 18'000'000'000u);
    }
}

} // namespace
