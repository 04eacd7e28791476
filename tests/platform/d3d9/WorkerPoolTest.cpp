// The worker pool runs every job of a phase exactly once, phase after phase, however the
// workers happen to be scheduled.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/d3d9/backend/WorkerPool.h"

namespace {

TEST(WorkerPoolTest, EveryJobOfEveryPhaseRunsOnce) {
    for (int participants : {1, 2, 8}) {
        d3d9sw::WorkerPool pool(participants);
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

} // namespace
