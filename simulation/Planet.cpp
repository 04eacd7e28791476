/*
 * Gathers the pull on one body and then moves it. Each gathering builds a fresh total and replaces
 * force_, which integrate turns into velocity and position, so gathering has to come first in a
 * substep. The angle-free paths take attractors in blocks, the other takes them one by one. With
 * planet gravitation off, only the body at index 0 attracts.
 */
#include "simulation/Planet.h"

#include <cmath>

#include "simulation/AttractorBlock.h"
#include "simulation/PlanetSystem.h"

// gravityFactor_ includes this body's own mass, which integrate divides out again, so the
// acceleration does not depend on it.
Planet::Planet(int mass, float x, float y, float z, float velocityX, float velocityY,
               float velocityZ)
    : mass_(mass), position_(x, y, z), force_(), velocity_(velocityX, velocityY, velocityZ),
      gravityFactor_(static_cast<float>(mass * 6.67e-8)), displacement_() {}

void Planet::clearDisplacement() {
    displacement_ = Vector3();
}

void Planet::accumulateForces(const PlanetSystem& system, PullSplit split) {
    if (split == PullSplit::WithAngles) {
        accumulateWithAngles(system);
    } else {
        accumulateAngleFree(system);
    }
}

void Planet::accumulateWithAngles(const PlanetSystem& system) {
    Vector3 total;
    int attractors = system.planetGravitationOn() ? system.count() : 1;
    float timeStep = system.timeStep();
    for (int i = 0; i < attractors; ++i) {
        const Planet* other = system.planet(i);
        if (other == this) {
            continue;
        }
        float dx = position_.x - other->position_.x;
        float dy = position_.y - other->position_.y;
        float dz = position_.z - other->position_.z;
        float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        float pull = pullBetween(static_cast<float>(other->mass_), gravityFactor_, d, timeStep);
        if (!pullAdds(pull)) {
            continue;
        }
        total += splitPullWithAngles(pull, dx, dy, dz);
    }
    force_ = total;
}

// The same sums with the angle-free split, a block of attractors at a time.
void Planet::accumulateAngleFree(const PlanetSystem& system) {
    const int attractors = system.planetGravitationOn() ? system.count() : 1;
    Vector3 total;
    AttractorBlock block;
    for (int start = 0; start < attractors; start += AttractorBlock::kSize) {
        int lanes = fillBlock(block, system, start, attractors);
        addBlockPulls(block, lanes, position_, gravityFactor_, system.timeStep(), total);
    }
    force_ = total;
}

// The caller must have filled the blocks from the positions of the current substep; older contents
// would give outdated pulls.
void Planet::accumulateForces(const AttractorBlock* blocks, int attractors, float timeStep) {
    Vector3 total;
    for (int b = 0; b * AttractorBlock::kSize < attractors; ++b) {
        // For 20 attractors, block 0 supplies 16 lanes and block 1 the remaining 4.
        int lanes = attractors - b * AttractorBlock::kSize;
        lanes = lanes < AttractorBlock::kSize ? lanes : AttractorBlock::kSize;
        addBlockPulls(blocks[b], lanes, position_, gravityFactor_, timeStep, total);
    }
    force_ = total;
}

int Planet::fillBlock(AttractorBlock& block, const PlanetSystem& system, int start, int end) {
    int lanes = end - start < AttractorBlock::kSize ? end - start : AttractorBlock::kSize;
    for (int j = 0; j < lanes; ++j) {
        const Planet& other = *system.planet(start + j);
        block.x[j] = other.position_.x;
        block.y[j] = other.position_.y;
        block.z[j] = other.position_.z;
        block.mass[j] = static_cast<float>(other.mass_);
    }
    // addBlockPulls computes all 16 lanes whatever the count, so the unused ones need defined
    // values.
    block.clearFrom(lanes);
    return lanes;
}

void Planet::integrate() {
    // A body of mass 0 feels no pull (its gravity factor is 0) and so keeps its velocity.
    if (mass_ != 0) {
        float mass = static_cast<float>(mass_);
        // pullBetween has already multiplied the pull by the time step, so it is not applied again
        // here.
        velocity_ += Vector3(force_.x / mass, force_.y / mass, force_.z / mass);
    }
    // The velocity just updated is the one used for the move, and displacement_ adds up the moves
    // of every substep since clearDisplacement.
    displacement_ += velocity_;
    position_ += velocity_;
}
