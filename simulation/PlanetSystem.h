#pragma once
// The simulated solar system: a star at index 0 and its planets, all Planet records, moved one
// timer tick at a time by gravitation.

#include <cstdint>

#include "settings/Settings.h"
#include "simulation/AttractorBlock.h"
#include "simulation/Planet.h"
#include "simulation/PullSplit.h"

class PlanetSystem {
public:
    // Reads settings.txt in the current directory, unless the run's overrides say to ignore it
    // (the simulation defaults fill whatever it does not supply, and the run's command-line
    // overrides replace what they name), seeds the random sequence from the clock in seconds
    // plus the screen's number and generates the star and planets, writing each planet's
    // "Required kinetic energy of planet " line to standard output.
    PlanetSystem();

    // The number of the screen the process draws on, added to the clock's seconds when a system
    // is generated: savers that a host starts on several screens in the same second draw
    // systems of their own. 0, the first screen's, until set; so a single screen's system is the
    // clock's alone.
    static void setScreen(unsigned int screen);

    // Generates a system from the given settings, limited as sanitizeSettings says, drawing from
    // the random sequence as it stands: neither settings.txt nor the clock is used.
    explicit PlanetSystem(const Settings& settings);

    // A system of copies of the given bodies, index 0 being the star, with the gravitation
    // setting of `settings`; nothing is generated and nothing is printed.
    PlanetSystem(const Settings& settings, const Planet* bodies, int count);

    ~PlanetSystem();
    PlanetSystem(const PlanetSystem&) = delete;
    PlanetSystem& operator=(const PlanetSystem&) = delete;

    int count() const { return count_; }
    // 0 is the star; the caller keeps index within 0 to count() - 1.
    Planet* planet(int index) const { return bodies_[index]; }
    int maxMass() const { return maxMass_; }
    float timeStep() const { return timeStep_; }
    bool planetGravitationOn() const { return planetGravitation_ == 1; }

    // One tick: five substeps, each gathering the pull on every body and then moving every body.
    void step() { step(PullSplit::AngleFree); }
    // The same tick with a chosen way of splitting the pull into components.
    void step(PullSplit split);

private:
    void generate(const Settings& settings);
    void findMaxMass();
    void allocateBlocks();

    std::int32_t maxMass_ = 0;
    std::int32_t count_ = 0;
    std::int32_t planetGravitation_ = 0;
    float timeStep_ = 0.2f;
    Planet** bodies_ = nullptr;
    // The attractors' positions and masses, laid out afresh at the start of every substep.
    AttractorBlock* blocks_ = nullptr;
};
