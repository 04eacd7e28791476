// How many threads a frame draws on: one while the frames' measured work fits the solo budget,
// one more per budget's worth beyond it, never more than the pool has.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/d3d9/backend/FrameThreads.h"

namespace {

using d3d9sw::FrameThreads;

constexpr std::uint64_t kMs = 1'000'000;

// After many frames of the same work, the threads that draw it.
int steadyParticipants(int pool, std::uint64_t frameNs) {
    FrameThreads threads(pool);
    for (int frame = 0; frame < 200; ++frame) {
        threads.frameDrawn(frameNs);
    }
    return threads.participants();
}

TEST(FrameThreads, OneThreadUntilTheWorkOutgrowsItsBudget) {
    constexpr std::uint64_t budget = FrameThreads::kSoloBudgetNs;
    struct Case {
        int pool;
        std::uint64_t frameNs;
        int participants;
    };
    for (const Case& c :
         {Case{8, 0, 1}, Case{8, 1 * kMs, 1}, Case{8, budget, 1}, Case{8, budget + 1, 2},
          Case{8, 2 * budget, 2}, Case{8, 3 * budget - 1, 3}, Case{8, 100 * budget, 8},
          Case{2, 5 * budget, 2}, Case{1, 5 * budget, 1}, Case{0, 5 * budget, 1}}) {
        EXPECT_EQ(steadyParticipants(c.pool, c.frameNs), c.participants)
            << "pool " << c.pool << ", " << c.frameNs << " ns";
    }
}

TEST(FrameThreads, GrowingWorkIsJoinedWithinAFewFramesAndLeftOnceItShrinks) {
    constexpr std::uint64_t budget = FrameThreads::kSoloBudgetNs;
    FrameThreads threads(8);
    threads.frameDrawn(budget / 3);
    EXPECT_EQ(threads.participants(), 1);
    // A frame that suddenly needs three thread budgets: two frames later three threads draw.
    threads.frameDrawn(3 * budget);
    threads.frameDrawn(3 * budget);
    EXPECT_GE(threads.participants(), 2);
    threads.frameDrawn(3 * budget);
    EXPECT_EQ(threads.participants(), 3);
    // Back to light frames: the workers leave, though not on the first of them.
    threads.frameDrawn(budget / 3);
    EXPECT_GT(threads.participants(), 1);
    for (int frame = 0; frame < 30; ++frame) {
        threads.frameDrawn(budget / 3);
    }
    EXPECT_EQ(threads.participants(), 1);
}

TEST(FrameThreads, FramesAroundTheBudgetDoNotFlipTheThreadsEveryTick) {
    FrameThreads threads(8);
    int changes = 0;
    int before = threads.participants();
    for (int frame = 0; frame < 300; ++frame) {
        threads.frameDrawn(frame % 2 == 0 ? FrameThreads::kSoloBudgetNs * 11 / 12
                                          : FrameThreads::kSoloBudgetNs * 14 / 12);
        changes += threads.participants() != before ? 1 : 0;
        before = threads.participants();
    }
    EXPECT_LE(changes, 1);
}

} // namespace
