/*
 * Creates a star with planets around it and advances them by gravitation. The settings are limited
 * first, then generate draws each planet's mass, position and direction from the shared random
 * sequence, so the order of the draws decides which system a seed gives. bodies_ is filled without
 * gaps and count_ covers only bodies that exist, which the loops and the destructor rely on. A
 * step splits the tick into substeps that gather all forces before moving anything.
 */
#include "simulation/PlanetSystem.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <new>

#include "math/Random.h"
#include "settings/SettingsOverride.h"
#include "simulation/SimulationSettings.h"
#include "simulation/StartMotion.h"

namespace {

// The constant of the start speeds, one tenth of the 6.67e-8 in a planet's gravity factor.
constexpr double kEnergyConstant = 6.67e-9;

// The screen's number, added to the clock's seconds of the seed (setScreen).
unsigned int screenNumber = 0;

float length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Later sources win: the defaults are overwritten by the file, if it is read, and then by the
// run's overrides.
Settings settingsFromFile() {
    Settings settings = simulationDefaults();
    const SettingsOverride& overrides = runSettingsOverride();
    if (overrides.readsFile()) {
        readSettings(settings);
    }
    overrides.apply(settings);
    return settings;
}

} // namespace

Vector3 startDirection(const Vector3& position, float a, float b) {
    float c = (position.x * a + position.y * b) / position.z;
    float norm = std::sqrt(a * a + b * b + c * c);
    // The negated test also catches NaN. A position with z = 0 makes c infinite or NaN, and a = b
    // = 0 makes the norm 0; the planet then gets a zero direction and starts at rest.
    if (!(norm > 0.0f) || !std::isfinite(norm)) {
        return Vector3();
    }
    return Vector3(a / norm, b / norm, c / norm);
}

// Keeps the drawn direction but moves the point midway between the limits: with limits 10 and 30
// the target is 20, so (3, 4, 0) at distance 5 is scaled by 4 to (12, 16, 0).
Vector3 fallbackStartPosition(const Vector3& drawn, float minDistance, float maxDistance) {
    float d = length(drawn);
    // Halving before adding keeps the sum of two very large limits within the float range.
    float target = 0.5f * minDistance + 0.5f * maxDistance;
    if (!(d > 0.0f)) {
        return Vector3(0.0f, 0.0f, target);
    }
    float scale = target / d;
    return Vector3(drawn.x * scale, drawn.y * scale, drawn.z * scale);
}

// Affects only systems built afterwards by the default constructor, the one place that seeds the
// sequence.
void PlanetSystem::setScreen(unsigned int screen) {
    screenNumber = screen;
}

PlanetSystem::PlanetSystem() {
    Settings settings = settingsFromFile();
    // Seeding has to precede generate, which starts drawing at once.
    seedRandom(static_cast<unsigned int>(std::time(nullptr)) + screenNumber);
    generate(sanitizeSettings(settings));
}

PlanetSystem::PlanetSystem(const Settings& settings) {
    generate(sanitizeSettings(settings));
}

PlanetSystem::PlanetSystem(const Settings& settings, const Planet* bodies, int count) {
    planetGravitation_ = settings.planetGravitation;
    if (count > 0) {
        bodies_ = new (std::nothrow) Planet*[count]();
    }
    if (bodies_ != nullptr) {
        // count_ advances only after a body has been created, so a failed allocation leaves a
        // shorter but complete system.
        for (; count_ < count; ++count_) {
            bodies_[count_] = new (std::nothrow) Planet(bodies[count_]);
            if (bodies_[count_] == nullptr) {
                break;
            }
        }
    }
    findMaxMass();
    allocateBlocks();
}

PlanetSystem::~PlanetSystem() {
    for (int i = 0; i < count_; ++i) {
        delete bodies_[i];
    }
    delete[] bodies_;
    delete[] blocks_;
}

void PlanetSystem::generate(const Settings& settings) {
    planetGravitation_ = settings.planetGravitation;

    const int planetCount = settings.planetCount;
    const float maxPlanetMass = static_cast<float>(settings.maxPlanetMass);
    const float minPlanetMass = static_cast<float>(settings.minPlanetMass);
    const float minDistance = settings.minStartDistance;
    const float maxDistance = settings.maxStartDistance;
    // The star weighs the mean of the two mass limits times the factor: limits 1 and 9 with factor
    // 100 give 500.
    const float starMass =
        (maxPlanetMass + minPlanetMass) / 2.0f * static_cast<float>(settings.starMassFactor);

    // Out of memory: the system keeps the bodies it could make.
    bodies_ = new (std::nothrow) Planet*[planetCount + 1]();
    if (bodies_ == nullptr) {
        return;
    }
    bodies_[0] = new (std::nothrow) Planet(static_cast<int>(starMass), 0, 0, 0, 0, 0, 0);
    if (bodies_[0] == nullptr) {
        return;
    }
    count_ = 1;

    for (int i = 1; i <= planetCount; ++i) {
        float m = minPlanetMass + rand01() * (maxPlanetMass - minPlanetMass);

        const float D = maxDistance;
        Vector3 position;
        float d = 0.0f;
        bool accepted = false;
        // Points are drawn from a cube, and only those between the two distances are accepted. The
        // attempts are limited because a narrow range, such as two equal distances, might hardly
        // ever be hit.
        for (int attempt = 0; attempt < kMaxStartPositionAttempts && !accepted; ++attempt) {
            // A draw of 0 maps to -D and 1 to D; with D = 100, 0.25 gives -50.
            position.x = 2.0f * rand01() * D - D;
            position.y = 2.0f * rand01() * D - D;
            position.z = 2.0f * rand01() * D - D;
            d = length(position);
            accepted = minDistance <= d && d <= maxDistance;
        }
        if (!accepted) {
            position = fallbackStartPosition(position, minDistance, maxDistance);
            d = length(position);
        }

        float a = rand01();
        float b = rand01();
        Vector3 direction = startDirection(position, a, b);

        // m cancels out when the speed is taken below, leaving sqrt(starMass * 6.67e-9 / d): a
        // star mass of 1e6 at distance 100 gives about 8.17e-6.
        float energy = static_cast<float>(starMass * kEnergyConstant * m / d);
        std::printf("Required kinetic energy of planet %d: %g\n", i, static_cast<double>(energy));
        // Standard output may be buffered when it is a pipe or a file; flushing lets a reader see
        // each line at once.
        std::fflush(stdout);

        float speed = std::sqrt(energy / m);
        bodies_[i] = new (std::nothrow)
            Planet(static_cast<int>(m), position.x, position.y, position.z, direction.x * speed,
                   direction.y * speed, direction.z * speed);
        if (bodies_[i] == nullptr) {
            break;
        }
        count_ = i + 1;
    }
    findMaxMass();
    allocateBlocks();
}

void PlanetSystem::allocateBlocks() {
    if (count_ > 0) {
        // Without them the step gathers the attractors itself, more slowly.
        blocks_ = new (std::nothrow)
            AttractorBlock[(count_ + AttractorBlock::kSize - 1) / AttractorBlock::kSize];
    }
}

// An empty system gets 0.
void PlanetSystem::findMaxMass() {
    maxMass_ = 0;
    for (int i = 0; i < count_; ++i) {
        if (bodies_[i]->mass() > maxMass_) {
            maxMass_ = bodies_[i]->mass();
        }
    }
}

void PlanetSystem::step(PullSplit split) {
    for (int i = 0; i < count_; ++i) {
        bodies_[i]->clearDisplacement();
    }
    // The blocks serve only the angle-free split; the split with angles reads the planets
    // directly.
    const bool useBlocks = split == PullSplit::AngleFree && blocks_ != nullptr;
    const int attractors = planetGravitationOn() ? count_ : (count_ > 0 ? 1 : 0);
    // With a time step of 0.2 the limit is 5, so k runs from 0 to 4.
    for (int k = 0; static_cast<float>(k) < 1.0f / timeStep_; ++k) {
        if (useBlocks) {
            for (int b = 0; b * AttractorBlock::kSize < attractors; ++b) {
                // integrate moves the bodies in every substep, so the blocks must be filled again
                // each time.
                Planet::fillBlock(blocks_[b], *this, b * AttractorBlock::kSize, attractors);
            }
            for (int i = 0; i < count_; ++i) {
                bodies_[i]->accumulateForces(blocks_, attractors, timeStep_);
            }
        } else {
            for (int i = 0; i < count_; ++i) {
                bodies_[i]->accumulateForces(*this, split);
            }
        }
        // A separate pass, so that every pull is taken from the positions at the start of the
        // substep; moving bodies while gathering would make the result depend on their order.
        for (int i = 0; i < count_; ++i) {
            bodies_[i]->integrate();
        }
    }
}
