/*
 * Checks how planets move once a system exists. The bodies are handed to PlanetSystem directly, so
 * no random draws are involved. Several tests drive accumulateForces and integrate by hand on one
 * system and compare it with another advanced by step, which runs five rounds of gathering and
 * moving per tick. Others take the cases in which the arithmetic could break down: bodies at one
 * place, tiny separations and a mass of zero. The two ways of splitting a pull are compared both
 * for single forces and over many ticks.
 */
#include "simulation/PlanetSystem.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "simulation/SimulationSettings.h"

namespace {

// Everything but the gravitation value comes from the defaults; the tests supply the bodies
// themselves.
Settings gravitation(int value) {
    Settings s = simulationDefaults();
    s.planetGravitation = value;
    return s;
}

Planet star(int mass = 55000) {
    return Planet(mass, 0, 0, 0, 0, 0, 0);
}

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(Planet, StartsWithNoForceNorDisplacement) {
    Planet p(50, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(p.mass(), 50);
    EXPECT_EQ(p.position(), Vector3(1, 2, 3));
    EXPECT_EQ(p.velocity(), Vector3(4, 5, 6));
    EXPECT_EQ(p.force(), Vector3());
    EXPECT_EQ(p.displacement(), Vector3());
    // The product 50 * 6.67e-8 = 3.335e-6 is formed in double and rounded to float once, and the
    // comparison is exact.
    EXPECT_EQ(p.gravityFactor(), static_cast<float>(50 * 6.67e-8));
}

// A planet of mass 50 at (5, 0, 0), moving at (0, 0.01, 0), about a star of 55000.
class WorkedExample : public ::testing::TestWithParam<PullSplit> {
protected:
    // Members are initialised in the order they are declared: the bodies, the system built from
    // them, then the reference into that system. Changing the order would use a member before it
    // exists.
    Planet bodies[2] = {star(), Planet(50, 5, 0, 0, 0, 0.01f, 0)};
    PlanetSystem system{gravitation(0), bodies, 2};
    Planet& planet = *system.planet(1);
};

TEST_P(WorkedExample, FirstSubstep) {
    planet.accumulateForces(system, GetParam());
    EXPECT_NEAR(planet.force().x, -0.0014674f, 5e-8f);
    EXPECT_EQ(planet.force().y, 0.0f);
    EXPECT_EQ(planet.force().z, 0.0f);
    // The force is divided by the mass and added to the velocity without a further time factor:
    // -0.0014674 / 50 = -2.9348e-5. The new velocity is then added whole to the position, so x
    // becomes 5 - 0.000029, about 4.99997.
    planet.integrate();
    EXPECT_NEAR(planet.velocity().x, -2.9348e-5f, 1e-9f);
    EXPECT_NEAR(planet.velocity().y, 0.01f, 1e-9f);
    EXPECT_NEAR(planet.x(), 4.99997f, 5e-6f);
    EXPECT_NEAR(planet.y(), 0.01f, 1e-9f);
}

TEST_P(WorkedExample, WholeTick) {
    system.step(GetParam());
    EXPECT_NEAR(planet.x(), 4.99956f, 5e-6f);
    EXPECT_NEAR(planet.y(), 0.049999f, 5e-7f);
    EXPECT_EQ(planet.z(), 0.0f);
    // The pull hardly changes within a tick, so after the five substeps the x velocity is 1 to 5
    // times -2.9348e-5. These add up to 15 * -2.9348e-5 = -0.00044022, which is also how far x has
    // moved from 5.
    EXPECT_NEAR(planet.displacementX(), -0.00044022f, 5e-9f);
    EXPECT_NEAR(planet.displacementY(), 0.049999f, 5e-7f);
    EXPECT_EQ(planet.displacementZ(), 0.0f);
    // Only the star attracts; it gathers nothing and stays put.
    EXPECT_EQ(system.planet(0)->position(), Vector3());
    EXPECT_EQ(system.planet(0)->displacement(), Vector3());
}

INSTANTIATE_TEST_SUITE_P(BothSplits, WorkedExample,
                         ::testing::Values(PullSplit::AngleFree, PullSplit::WithAngles));

// The step's displacement is the sum of the velocities after each of five substeps, each substep
// gathering every body's pull before any body moves.
TEST(Step, FiveSubstepsOfGatherThenMove) {
    const Planet bodies[] = {star(), Planet(40, 4, 1, -2, 0, 0.01f, 0.002f),
                             Planet(70, -3, 2, 1, 0.004f, 0, -0.01f)};
    PlanetSystem stepped(gravitation(1), bodies, 3);
    PlanetSystem manual(gravitation(1), bodies, 3);
    stepped.step();
    stepped.step();

    for (int tick = 0; tick < 2; ++tick) {
        // The sum starts again with each tick, because displacement() covers the last step alone
        // and not the whole way travelled.
        std::vector<Vector3> sum(3);
        for (int substep = 0; substep < 5; ++substep) {
            for (int i = 0; i < 3; ++i) {
                manual.planet(i)->accumulateForces(manual);
            }
            for (int i = 0; i < 3; ++i) {
                manual.planet(i)->integrate();
                sum[i] += manual.planet(i)->velocity();
            }
        }
        // The stepped system has already done both ticks, so only the second can be compared.
        if (tick == 1) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(stepped.planet(i)->displacement(), sum[i]) << i;
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stepped.planet(i)->position(), manual.planet(i)->position()) << i;
    }
}

TEST(Step, OnlyTheValueOneTurnsPlanetGravitationOn) {
    // The z of 1 breaks the symmetry of two equal masses at x = 5 and x = -5. Without it their
    // pulls on the star would cancel, and the star could stay at the origin even with gravitation
    // on.
    const Planet bodies[] = {star(), Planet(100, 5, 0, 0, 0, 0.01f, 0),
                             Planet(100, -5, 0, 1, 0, -0.01f, 0)};
    for (int value : {0, 1, 2, -1}) {
        SCOPED_TRACE(value);
        PlanetSystem system(gravitation(value), bodies, 3);
        EXPECT_EQ(system.planetGravitationOn(), value == 1);
        for (int tick = 0; tick < 10; ++tick) {
            system.step();
        }
        // With planets pulling, the star is pulled too.
        EXPECT_EQ(system.planet(0)->position() == Vector3(), value != 1);
    }
}

TEST(Step, ABodysOwnMassDoesNotChangeItsAcceleration) {
    // With gravitation off the two planets can start at the same point and feel the star alone.
    // The force grows with the body's mass and is divided by it again, so masses of 1 and 1000
    // gain the same velocity.
    const Planet bodies[] = {star(), Planet(1, 5, 1, 2, 0, 0.01f, 0),
                             Planet(1000, 5, 1, 2, 0, 0.01f, 0)};
    PlanetSystem system(gravitation(0), bodies, 3);
    for (int tick = 0; tick < 20; ++tick) {
        system.step();
    }
    const Vector3& light = system.planet(1)->velocity();
    const Vector3& heavy = system.planet(2)->velocity();
    // The masses round differently on the way, so the match is relative to the size of the
    // velocity and not exact.
    EXPECT_NEAR(light.x, heavy.x, 1e-6f * std::fabs(heavy.x));
    EXPECT_NEAR(light.z, heavy.z, 1e-6f * std::fabs(heavy.z));
}

TEST(Step, BodiesAtTheSamePlaceAddNoPullToEachOther) {
    // Planet 1 sits exactly on the star; planet 2 is away from both.
    const Planet bodies[] = {star(1000), Planet(1000, 0, 0, 0, 0, 0, 0),
                             Planet(500, 3, 0, 0, 0, 0, 0)};
    PlanetSystem system(gravitation(1), bodies, 3);
    // Only the forces are gathered here. Nothing moves, so the star and planet 1 are still at the
    // same point when the second call runs.
    system.planet(0)->accumulateForces(system);
    system.planet(1)->accumulateForces(system);
    // Each of the two feels planet 2 alone, and nothing of the other.
    Planet alone[] = {Planet(1000, 0, 0, 0, 0, 0, 0), Planet(500, 3, 0, 0, 0, 0, 0)};
    // The reference leaves out one of the two bodies at the origin. Both have mass 1000, so a
    // single reference force serves for both comparisons.
    PlanetSystem reference(gravitation(1), alone, 2);
    reference.planet(0)->accumulateForces(reference);
    EXPECT_EQ(system.planet(0)->force(), reference.planet(0)->force());
    EXPECT_EQ(system.planet(1)->force(), reference.planet(0)->force());

    // Moving on from there must not bring in a division by the zero distance, which would show as
    // NaN in the positions or velocities.
    for (int tick = 0; tick < 50; ++tick) {
        system.step();
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(finite(system.planet(i)->position())) << i;
        EXPECT_TRUE(finite(system.planet(i)->velocity())) << i;
    }
}

TEST(Step, APullBeyondTheFloatRangeIsNotAdded) {
    // 1e-21 apart: d * d leaves the normal range and the pull would be infinite.
    const Planet bodies[] = {star(), Planet(100, 1e-21f, 0, 0, 0, 0, 0),
                             Planet(100, 4, 0, 0, 0, 0.01f, 0)};
    // For the star and planet 1 the product 55000 * 100 * 6.67e-8 is about 0.37. Divided by 1e-42
    // it gives about 3.7e41, far above the largest float, near 3.4e38.
    PlanetSystem system(gravitation(1), bodies, 3);
    for (int tick = 0; tick < 20; ++tick) {
        system.step();
        for (int i = 0; i < 3; ++i) {
            // Stops at the first bad tick, since a NaN in one body reaches the others through
            // their pulls.
            ASSERT_TRUE(finite(system.planet(i)->position())) << tick << " " << i;
        }
    }
}

TEST(Step, ABodyOfMassZeroKeepsItsVelocity) {
    // Both the force on this body and its mass are 0, so dividing one by the other would give NaN.
    // The velocity has to stay exactly as given.
    const Planet bodies[] = {star(), Planet(0, 5, 0, 0, 0, 0.01f, 0)};
    PlanetSystem system(gravitation(1), bodies, 2);
    system.step();
    EXPECT_EQ(system.planet(1)->velocity(), Vector3(0, 0.01f, 0));
    EXPECT_EQ(system.maxMass(), 55000);
}

TEST(Step, AStarAloneStaysAtRest) {
    const Planet bodies[] = {star()};
    // The star is its own only possible attractor, at distance 0, and must not pull on itself.
    PlanetSystem system(gravitation(1), bodies, 1);
    system.step();
    EXPECT_EQ(system.planet(0)->position(), Vector3());
    EXPECT_EQ(system.planet(0)->displacement(), Vector3());
}

// Over many ticks of a full system the two splits stay together.
TEST(Step, BothSplitsFollowTheSameOrbits) {
    std::vector<Planet> bodies = {star()};
    for (int i = 1; i <= 20; ++i) {
        // The radii run from 1.4 to 9 and the speed follows the formula that generation uses: at
        // 1.4 it is the root of 6.67e-9 * 55000 / 1.4, about 0.0162.
        float r = 1.0f + 0.4f * static_cast<float>(i);
        bodies.emplace_back(10 * i, r, 0.1f * static_cast<float>(i % 3), 0.05f * r, 0,
                            std::sqrt(6.67e-9f * 55000 / r), 0);
    }
    PlanetSystem fast(gravitation(1), bodies.data(), 21);
    PlanetSystem literal(gravitation(1), bodies.data(), 21);
    for (int tick = 0; tick < 30; ++tick) {
        fast.step(PullSplit::AngleFree);
        literal.step(PullSplit::WithAngles);
    }
    for (int i = 0; i < 21; ++i) {
        // Rounding differences between the splits build up over 30 ticks of five substeps, so the
        // tolerance is wider than for a single split.
        EXPECT_NEAR(fast.planet(i)->x(), literal.planet(i)->x(), 1e-4f) << i;
        EXPECT_NEAR(fast.planet(i)->y(), literal.planet(i)->y(), 1e-4f) << i;
        EXPECT_NEAR(fast.planet(i)->z(), literal.planet(i)->z(), 1e-4f) << i;
    }
}

// Forty bodies over three blocks of attractors, some sharing an x coordinate (the literal split)
// and two sharing a place (no pull between them).
std::vector<Planet> crowdedBodies() {
    std::vector<Planet> bodies = {star()};
    for (int i = 1; i < 40; ++i) {
        float f = static_cast<float>(i);
        // Multiples of 5 get x = 0, the same as the star; the remaining multiples of 7 share x =
        // 2; the others spread out from 1.3. A shared x makes dx exactly 0 between those bodies.
        float x = i % 5 == 0 ? 0.0f : (i % 7 == 0 ? 2.0f : 1.0f + 0.3f * f);
        bodies.emplace_back(5 * i, x, std::sin(f) * 4.0f, std::cos(f) * 3.0f, 0.001f * f, 0.01f,
                            -0.002f);
    }
    // The copy has the same mass, velocity and place as body 13, so the separation of the two is 0
    // on every axis.
    bodies.push_back(bodies[13]);
    return bodies;
}

TEST(Step, TheBlockedStepAddsTheSamePullsAsEachBodyAlone) {
    std::vector<Planet> bodies = crowdedBodies();
    const int n = static_cast<int>(bodies.size());
    PlanetSystem stepped(gravitation(1), bodies.data(), n);
    PlanetSystem manual(gravitation(1), bodies.data(), n);
    for (int tick = 0; tick < 3; ++tick) {
        stepped.step();
        for (int substep = 0; substep < 5; ++substep) {
            for (int i = 0; i < n; ++i) {
                manual.planet(i)->accumulateForces(manual);
            }
            for (int i = 0; i < n; ++i) {
                manual.planet(i)->integrate();
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        // Exact equality holds only if the blocked step adds the pulls in the same order as
        // accumulateForces does, because the result of a float sum depends on its order. A change
        // to the blocks that reorders the additions shows up here.
        EXPECT_EQ(stepped.planet(i)->position(), manual.planet(i)->position()) << i;
        EXPECT_TRUE(finite(stepped.planet(i)->position())) << i;
    }
}

TEST(Step, AngleFreeForcesMatchTheArcTangentForces) {
    std::vector<Planet> bodies = crowdedBodies();
    const int n = static_cast<int>(bodies.size());
    PlanetSystem system(gravitation(1), bodies.data(), n);
    for (int i = 0; i < n; ++i) {
        Planet& p = *system.planet(i);
        p.accumulateForces(system, PullSplit::WithAngles);
        // Copied before the second call, which works out the force anew from the same positions
        // instead of adding to the first result. Nothing is integrated, so the loop compares all
        // bodies where they started.
        Vector3 literal = p.force();
        p.accumulateForces(system, PullSplit::AngleFree);
        Vector3 fast = p.force();
        // The tolerance follows the size of the whole force. A component close to 0 would
        // otherwise be held to a limit finer than the rounding of the larger ones.
        float scale = std::fabs(literal.x) + std::fabs(literal.y) + std::fabs(literal.z);
        EXPECT_NEAR(fast.x, literal.x, 1e-5f * scale) << i;
        EXPECT_NEAR(fast.y, literal.y, 1e-5f * scale) << i;
        EXPECT_NEAR(fast.z, literal.z, 1e-5f * scale) << i;
    }
}

} // namespace
