#pragma once
// How many threads the device's next frame draws on. A saver draws a frame every 33 ms for hours
// on a machine someone else is using, and every thread that joins a frame costs processor time of
// its own (the kernel's wake-up, caches filled afresh, waiting for the others), so what one
// thread draws comfortably within the tick is drawn by the calling thread alone. Workers join
// only as the frames' work, measured as the time their jobs took summed over the threads that
// ran them, grows past what one thread draws in kSoloBudget: one thread for each such share.

#include <cstdint>

namespace d3d9sw {

class FrameThreads {
public:
    // A frame drawn alone in this time leaves half of the 33 ms tick to the rest of the saver
    // (its step, the window's copy) and to the machine: the tick stays well below the 25 ms under
    // which the saver raises its detail. A second thread costs a frame about a fifth more
    // processor time (the largest synthetic scene of d3d9_bench: 1.17x on two threads held to
    // every frame, 1.27x when they joined past a 12 ms budget on a busy machine).
    static constexpr std::uint64_t kSoloBudgetNs = 16'000'000;

    // mostParticipants: the pool's threads, the caller's included. Not asNeeded: every frame
    // takes them all (the tests and benchmarks that hold a number of threads).
    explicit FrameThreads(int mostParticipants, bool asNeeded = true);

    int most() const { return mostParticipants; }
    // Threads for the next frame, the caller's included: 1 to most().
    int participants() const { return current; }

    // The time the frame's jobs took, summed over the threads that ran them. A frame that takes
    // longer than the estimate raises it at once by half the difference, to keep the tick; a
    // shorter one lowers it slowly, and threads leave only once the estimate is well below what
    // one fewer would draw in time, so a frame near a boundary does not flip every tick.
    void frameDrawn(std::uint64_t busyNanoseconds);

private:
    int mostParticipants;
    bool asNeeded;
    int current;
    double estimateNs = 0;
};

} // namespace d3d9sw
