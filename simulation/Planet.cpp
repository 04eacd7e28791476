#include "simulation/Planet.h"

#include <cfloat>
#include <cmath>

#include "simulation/PlanetSystem.h"

Planet::Planet(int mass, float x, float y, float z, float velocityX, float velocityY,
               float velocityZ)
    : mass_(mass), position_(x, y, z), force_(), velocity_(velocityX, velocityY, velocityZ),
      gravityFactor_(static_cast<float>(mass * 6.67e-8)), displacement_() {}

void Planet::clearDisplacement() {
    displacement_ = Vector3();
}

void Planet::accumulateForces(const PlanetSystem& system, PullSplit split) {
    if (split == PullSplit::WithAngles) {
        accumulate<PullSplit::WithAngles>(system);
    } else {
        accumulate<PullSplit::AngleFree>(system);
    }
}

template <PullSplit split> void Planet::accumulate(const PlanetSystem& system) {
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
        float weight = static_cast<float>(other->mass_) * gravityFactor_;
        float pull = weight / (d * d) * timeStep;
        // Two bodies at the same place (d = 0), or so close that the pull leaves the float
        // range, would give an infinite pull that poisons every body it reaches; such a pair
        // adds nothing. A pull of 0 (a body gone to infinity) adds nothing either.
        if (!(std::fabs(pull) <= FLT_MAX) || pull == 0.0f) {
            continue;
        }
        if constexpr (split == PullSplit::WithAngles) {
            total += splitPullWithAngles(pull, dx, dy, dz);
        } else {
            total += splitPullAngleFree(pull, dx, dy, dz);
        }
    }
    force_ = total;
}

void Planet::integrate() {
    // A body of mass 0 feels no pull (its gravity factor is 0) and so keeps its velocity.
    if (mass_ != 0) {
        float mass = static_cast<float>(mass_);
        velocity_ += Vector3(force_.x / mass, force_.y / mass, force_.z / mass);
    }
    displacement_ += velocity_;
    position_ += velocity_;
}
