/*
 * Smooths the frames' summed job times into an estimate that, when asNeeded, sets how many threads
 * the next frame gets.
 */
#include "platform/d3d9/backend/FrameThreads.h"

#include <algorithm>
#include <cmath>

namespace d3d9sw {

FrameThreads::FrameThreads(int most, bool asNeeded)
    : mostParticipants(std::max(1, most)), asNeeded(asNeeded),
      current(asNeeded ? 1 : mostParticipants) {}

void FrameThreads::frameDrawn(std::uint64_t busyNanoseconds) {
    if (!asNeeded) {
        return;
    }
    const double sample = double(busyNanoseconds);
    estimateNs += (sample - estimateNs) * (sample > estimateNs ? 0.5 : 0.125);
    const double budget = double(kSoloBudgetNs);
    // Capped while still a double, so a huge estimate cannot overflow the int.
    const int needed = int(std::min(double(mostParticipants), std::ceil(estimateNs / budget)));
    if (needed > current) {
        current = needed;
        return;
    }
    // A second thread joins above 16 ms but leaves only below 12 ms.
    while (current > 1 && estimateNs < 0.75 * budget * double(current - 1)) {
        --current;
    }
}

} // namespace d3d9sw
