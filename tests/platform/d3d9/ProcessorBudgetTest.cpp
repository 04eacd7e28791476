// The device's thread count follows the processors the process may use, not the machine's.

#include <gtest/gtest.h>

#include <sched.h>

#include "platform/d3d9/backend/ProcessorBudget.h"

namespace {

using d3d9sw::processorsOfCpuMax;
using d3d9sw::processorsOfQuota;

TEST(ProcessorBudgetTest, CgroupQuotaRoundsUpToWholeProcessors) {
    EXPECT_EQ(processorsOfCpuMax("max 100000"), std::nullopt);
    EXPECT_EQ(processorsOfCpuMax("200000 100000"), 2);
    EXPECT_EQ(processorsOfCpuMax("150000 100000"), 2);
    EXPECT_EQ(processorsOfCpuMax("50000 100000"), 1);
    EXPECT_EQ(processorsOfCpuMax(""), std::nullopt);
    EXPECT_EQ(processorsOfCpuMax("garbage"), std::nullopt);
    EXPECT_EQ(processorsOfQuota(-1, 100000), std::nullopt); // the older interface's "no limit"
    EXPECT_EQ(processorsOfQuota(400000, 100000), 4);
    EXPECT_EQ(processorsOfQuota(100000, 0), std::nullopt);
}

// The affinity that taskset sets is the calling thread's; a thread pinned to one processor
// must be told one.
TEST(ProcessorBudgetTest, AffinityLimitsTheProcessors) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int first = 0;
    while (!CPU_ISSET(first, &saved)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int usable = d3d9sw::usableProcessors();
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(usable, 1);
    EXPECT_GE(d3d9sw::usableProcessors(), 1);
    EXPECT_LE(d3d9sw::usableProcessors(), CPU_COUNT(&saved));
}

} // namespace
