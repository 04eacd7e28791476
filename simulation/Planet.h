#pragma once
// One body of the planet system, the star included: a whole-number mass, a position and a
// velocity, the pull gathered in the current substep, and how far it has moved in the current
// tick.

#include <cstdint>

#include "math/Vector3.h"
#include "simulation/PullSplit.h"

class PlanetSystem;
struct AttractorBlock;

class Planet {
public:
    // Force and displacement start at zero; the gravity factor is mass x 6.67e-8.
    Planet(int mass, float x, float y, float z, float velocityX, float velocityY, float velocityZ);

    int mass() const { return mass_; }
    float x() const { return position_.x; }
    float y() const { return position_.y; }
    float z() const { return position_.z; }
    float displacementX() const { return displacement_.x; }
    float displacementY() const { return displacement_.y; }
    float displacementZ() const { return displacement_.z; }

    const Vector3& position() const { return position_; }
    const Vector3& velocity() const { return velocity_; }
    const Vector3& force() const { return force_; }
    const Vector3& displacement() const { return displacement_; }
    float gravityFactor() const { return gravityFactor_; }

    // The three parts of a tick, used by PlanetSystem::step.
    void clearDisplacement();
    // Gathers the pull of the system's attracting bodies on this one, from their positions now.
    void accumulateForces(const PlanetSystem& system, PullSplit split = PullSplit::AngleFree);
    // The same with the angle-free split, from the first `attractors` bodies of the system
    // already laid out in blocks (this body among them or not).
    void accumulateForces(const AttractorBlock* blocks, int attractors, float timeStep);
    // Lays out bodies start to end - 1 of the system in `block`, at most a block's worth;
    // returns how many it holds.
    static int fillBlock(AttractorBlock& block, const PlanetSystem& system, int start, int end);
    // Applies the gathered force to the velocity, then the velocity to displacement and position.
    void integrate();

private:
    void accumulateWithAngles(const PlanetSystem& system);
    void accumulateAngleFree(const PlanetSystem& system);

    std::int32_t mass_;
    Vector3 position_;
    Vector3 force_;
    Vector3 velocity_;
    float gravityFactor_;
    Vector3 displacement_;
};
