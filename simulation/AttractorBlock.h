#pragma once
// A run of attracting bodies laid out for the step's arithmetic: their positions and masses as
// plain arrays of floats, so that the pulls of a whole block are worked out in vector registers.

#include "math/Vector3.h"

struct AttractorBlock {
    static constexpr int kSize = 16;

    alignas(16) float x[kSize];
    alignas(16) float y[kSize];
    alignas(16) float z[kSize];
    alignas(16) float mass[kSize];

    // Lanes from `first` on stand for nothing: mass 0, whose pull adds nothing.
    void clearFrom(int first);
};

// Adds to `total`, in lane order, the pull of the first `lanes` attractors of `block` on a body
// at `position` with gravity factor `gravityFactor`, each pull split the angle-free way. A lane
// at the body's own position adds nothing (d = 0), so the body itself may stand in the block.
void addBlockPulls(const AttractorBlock& block, int lanes, const Vector3& position,
                   float gravityFactor, float timeStep, Vector3& total);
