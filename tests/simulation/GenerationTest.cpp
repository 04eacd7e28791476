/*
 * Builds planet systems from settings passed directly or read from settings.txt, and checks the
 * star, the planets and the printed energy lines. Generated captures stdout around the constructor
 * and owns the system; expectSoundSystem then compares it with the settings that should have taken
 * effect, which can differ from those given. drawByHand replays the random sequence from the same
 * seed, which pins the order of the draws. Tests that read the file first enter a
 * ScopedWorkingDirectory, so that settings.txt is their own. The run overrides are shared by the
 * process and have to be reset within the test that sets them.
 */
#include "simulation/PlanetSystem.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/Random.h"
#include "settings/SettingsOverride.h"
#include "simulation/SimulationSettings.h"
#include "simulation/StartMotion.h"
#include "tests/support/ScopedWorkingDirectory.h"
#include "tests/support/SettingsRecord.h"

namespace {

float distance(const Planet& p) {
    return std::sqrt(p.x() * p.x() + p.y() * p.y() + p.z() * p.z());
}

float speed(const Planet& p) {
    const Vector3& v = p.velocity();
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A system generated with stdout captured, so that its energy lines can be read.
struct Generated {
    std::string output;
    PlanetSystem* system = nullptr;

    // A null pointer selects the default constructor, which looks for settings.txt in the current
    // directory; otherwise the given record is used and no file is needed. The energy lines are
    // printed during construction, so the capture has to enclose it.
    explicit Generated(const Settings* s) {
        ::testing::internal::CaptureStdout();
        system = s == nullptr ? new PlanetSystem() : new PlanetSystem(*s);
        output = ::testing::internal::GetCapturedStdout();
    }
    ~Generated() { delete system; }
    Generated(const Generated&) = delete;
    Generated& operator=(const Generated&) = delete;

    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }
};

// Checks what every generated system shows, whatever its settings.
void expectSoundSystem(const PlanetSystem& system, const Settings& used) {
    // One more than planetCount, because the star is body 0. A failed ASSERT leaves this helper
    // only, and the calling test goes on.
    ASSERT_EQ(system.count(), used.planetCount + 1);
    const Planet& star = *system.planet(0);
    EXPECT_EQ(star.position(), Vector3());
    EXPECT_EQ(star.velocity(), Vector3());
    float starMass =
        (static_cast<float>(used.maxPlanetMass) + static_cast<float>(used.minPlanetMass)) / 2.0f *
        static_cast<float>(used.starMassFactor);
    // The star's mass is the mean of the two bounds times the factor, cut to a whole number:
    // bounds 100 and 10 with factor 1000 give 55 * 1000 = 55000.
    EXPECT_EQ(star.mass(), static_cast<int>(starMass));
    // The bounds may come in either order, since a minimum mass above the maximum is accepted, as
    // in the case with maximum 10 and minimum 90.
    int lowMass = std::min(used.minPlanetMass, used.maxPlanetMass);
    int highMass = std::max(used.minPlanetMass, used.maxPlanetMass);
    int heaviest = 0;
    for (int i = 0; i < system.count(); ++i) {
        const Planet& p = *system.planet(i);
        // Taken before the star is skipped, so that maxMass is compared with the heaviest of all
        // bodies. With a small star mass factor a planet can outweigh the star.
        heaviest = std::max(heaviest, p.mass());
        if (i == 0) {
            continue;
        }
        EXPECT_GE(p.mass(), lowMass) << i;
        EXPECT_LE(p.mass(), highMass) << i;
        // The small relative margins allow for rounding when the distance is computed again from
        // the stored coordinates.
        EXPECT_GE(distance(p), used.minStartDistance * (1 - 1e-6f)) << i;
        EXPECT_LE(distance(p), used.maxStartDistance * (1 + 1e-6f)) << i;
        // The speed depends on the distance alone.
        EXPECT_NEAR(speed(p), std::sqrt(6.67e-9 * starMass / distance(p)), 1e-5f * speed(p)) << i;
        EXPECT_TRUE(std::isfinite(p.velocity().x) && std::isfinite(p.velocity().y) &&
                    std::isfinite(p.velocity().z))
            << i;
    }
    EXPECT_EQ(system.maxMass(), heaviest);
    EXPECT_EQ(system.timeStep(), 0.2f);
}

TEST(Generation, WithoutASettingsFileTheSimulationDefaultsApply) {
    ScopedWorkingDirectory directory;
    Generated generated(nullptr);
    const PlanetSystem& system = *generated.system;
    expectSoundSystem(system, simulationDefaults());
    EXPECT_EQ(system.count(), 11);
    EXPECT_EQ(system.planet(0)->mass(), 55000);
    EXPECT_EQ(system.maxMass(), 55000);
    EXPECT_FALSE(system.planetGravitationOn());

    std::vector<std::string> lines = generated.lines();
    // One line for each of the ten default planets and none for the star, so planet i is found at
    // lines[i - 1].
    ASSERT_EQ(lines.size(), 10u);
    for (int i = 1; i <= 10; ++i) {
        std::string prefix = "Required kinetic energy of planet " + std::to_string(i) + ": ";
        const std::string& line = lines[i - 1];
        ASSERT_EQ(line.substr(0, prefix.size()), prefix);
        std::string value = line.substr(prefix.size());
        // Reading the number and printing it again with %g has to give the same text. A value
        // written with other precision, or followed by further characters, would differ.
        char reprinted[64];
        std::snprintf(reprinted, sizeof reprinted, "%g", std::stod(value));
        EXPECT_EQ(value, reprinted);
    }
    // Generating from the defaults must not create the file either.
    EXPECT_FALSE(std::filesystem::exists("settings.txt"));
}

// What generation must draw, in the order it must draw it.
struct ExpectedPlanet {
    int mass;
    Vector3 position;
    Vector3 velocity;
    float energy;
};

// Uses one draw for the mass, three for each position attempt and two for the direction. One draw
// more or less would shift the values of everything after it, so the number and order of the
// rand01 calls matter as much as the formulas.
std::vector<ExpectedPlanet> drawByHand(const Settings& s) {
    const float maxMass = static_cast<float>(s.maxPlanetMass);
    const float minMass = static_cast<float>(s.minPlanetMass);
    const float starMass = (maxMass + minMass) / 2.0f * static_cast<float>(s.starMassFactor);
    const float D = s.maxStartDistance;
    std::vector<ExpectedPlanet> planets;
    for (int i = 1; i <= s.planetCount; ++i) {
        // The mass stays a float for the energy and is cut to an int only when stored. With bounds
        // 30 and 250 a draw of 0.5 gives 30 + 0.5 * 220 = 140.
        float m = minMass + rand01() * (maxMass - minMass);
        float x, y, z, d;
        // Points are drawn in a cube of side 2D around the star and rejected until one falls in
        // the shell between the two distances. Rejected attempts use up draws too, so they have to
        // be repeated here exactly.
        do {
            x = 2.0f * rand01() * D - D;
            y = 2.0f * rand01() * D - D;
            z = 2.0f * rand01() * D - D;
            d = std::sqrt(x * x + y * y + z * z);
        } while (!(s.minStartDistance <= d && d <= s.maxStartDistance));
        float a = rand01();
        float b = rand01();
        float c = (x * a + y * b) / z; // plus: not the perpendicular choice
        float n = std::sqrt(a * a + b * b + c * c);
        float energy = static_cast<float>(starMass * 6.67e-9 * m / d);
        // The planet's mass cancels out, which leaves the square root of starMass * 6.67e-9 / d. A
        // star of 98000 at distance 4 gives a speed of about 0.0128.
        float v = std::sqrt(energy / m);
        // Dividing by n makes the direction one unit long, so the velocity has exactly the length
        // v, up to rounding.
        planets.push_back({static_cast<int>(m), Vector3(x, y, z),
                           Vector3(a / n * v, b / n * v, c / n * v), energy});
    }
    return planets;
}

TEST(Generation, DrawsMassThenPositionAttemptsThenDirectionForEachPlanet) {
    const Settings s = settingsRecord(25, 700, 3.0f, 8.0f, 250, 30);
    // The hand-made draws use up the sequence, so the same seed is set again before the system is
    // generated. Nothing else may draw in between.
    seedRandom(2024);
    std::vector<ExpectedPlanet> expected = drawByHand(s);
    seedRandom(2024);
    Generated generated(&s);
    const PlanetSystem& system = *generated.system;
    expectSoundSystem(system, s);
    std::vector<std::string> lines = generated.lines();
    ASSERT_EQ(lines.size(), 25u);
    for (int i = 1; i <= 25; ++i) {
        SCOPED_TRACE(i);
        // The expected list has no entry for the star, hence the shift by one.
        const ExpectedPlanet& e = expected[i - 1];
        const Planet& p = *system.planet(i);
        EXPECT_EQ(p.mass(), e.mass);
        EXPECT_FLOAT_EQ(p.x(), e.position.x);
        EXPECT_FLOAT_EQ(p.y(), e.position.y);
        EXPECT_FLOAT_EQ(p.z(), e.position.z);
        EXPECT_FLOAT_EQ(p.velocity().x, e.velocity.x);
        EXPECT_FLOAT_EQ(p.velocity().y, e.velocity.y);
        EXPECT_FLOAT_EQ(p.velocity().z, e.velocity.z);
        char line[128];
        std::snprintf(line, sizeof line, "Required kinetic energy of planet %d: %g", i,
                      static_cast<double>(e.energy));
        EXPECT_EQ(lines[i - 1], line);
    }
}

TEST(Generation, StarMassCountAndLargestMass) {
    // The cases include a product that is not whole, (1000 + 1) / 2 * 1 = 500.5, stored as 500,
    // and bounds in reverse order, (10 + 90) / 2 * 2 = 100, which give the same mean as in the
    // usual order.
    struct Case {
        Settings s;
        int starMass;
    } cases[] = {
        {settingsRecord(1, 1000, 1, 10, 100, 10), 55000},
        {settingsRecord(10, 1000, 1, 20, 100, 1), 50500},
        {settingsRecord(100, 1, 1, 20, 1000, 1), 500},
        {settingsRecord(30, 3, 1, 20, 77, 77), 231},
        {settingsRecord(30, 2, 1, 20, 10, 90), 100},
        {settingsRecord(5, 2000, 0.1f, 20, 1001, 1000), 2001000},
    };
    seedRandom(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starMass);
        Generated generated(&c.s);
        expectSoundSystem(*generated.system, c.s);
        EXPECT_EQ(generated.system->planet(0)->mass(), c.starMass);
    }
}

TEST(Generation, EqualMassBoundsGiveThatMassToEveryPlanet) {
    const Settings s = settingsRecord(20, 1, 1, 20, 640, 640);
    Generated generated(&s);
    // With equal bounds the random part is multiplied by 0, so the result does not depend on the
    // draws and no seed is set. The factor of 1 gives the star 640 as well.
    for (int i = 1; i < generated.system->count(); ++i) {
        EXPECT_EQ(generated.system->planet(i)->mass(), 640);
    }
    EXPECT_EQ(generated.system->maxMass(), 640);
}

TEST(Generation, ReadsSettingsFromTheCurrentDirectoryAndLeavesTheFileAlone) {
    ScopedWorkingDirectory directory;
    const std::string contents = "3 2 2 4 50 20 1";
    // The fields stand in the order that settingsRecord takes them: planet count, star mass
    // factor, minimum and maximum distance, maximum and minimum mass, gravitation. The star here
    // gets (50 + 20) / 2 * 2 = 70.
    ScopedWorkingDirectory::writeFile("settings.txt", contents);
    Generated generated(nullptr);
    expectSoundSystem(*generated.system, settingsRecord(3, 2, 2, 4, 50, 20, 1));
    EXPECT_TRUE(generated.system->planetGravitationOn());
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), contents);
}

// Command-line values replace those of the file for the run, and the limits and the
// minimum-below-maximum rule apply to the values they give; the file is never written, and a run
// told to ignore it reads nothing from it.
TEST(Generation, RunOverridesReplaceTheFilesValuesAndMeetTheSameRules) {
    ScopedWorkingDirectory directory;
    const std::string contents = "3 2 2 4 50 20 1";
    ScopedWorkingDirectory::writeFile("settings.txt", contents);
    // A reference to the one override object that the default constructor consults, so what is set
    // here acts on every later system generated that way until it is reset.
    SettingsOverride& overrides = runSettingsOverride();
    overrides.set(SettingId::PlanetCount, 5);
    overrides.set(SettingId::MinStartDistance, 6.0f);
    overrides.setGravitation(false);
    {
        Generated generated(nullptr);
        // The maximum distance 4 from the file is now below the minimum: it becomes 6.1.
        expectSoundSystem(*generated.system, settingsRecord(5, 2, 6, 6.0f + 0.1f, 50, 20, 0));
        EXPECT_FALSE(generated.system->planetGravitationOn());
    }
    // Told to ignore the file, the run takes what no flag gives from the simulation defaults.
    overrides.ignoreFile();
    {
        Generated generated(nullptr);
        // The count 5 and the minimum 6 still come from the overrides. The default maximum of 10
        // lies above 6, so it stands without adjustment.
        expectSoundSystem(*generated.system, settingsRecord(5, 1000, 6, 10, 100, 10, 0));
        EXPECT_FALSE(generated.system->planetGravitationOn());
    }
    // Puts back an empty override, without which the flags would reach the tests that follow. The
    // system generated below shows that the file's own values apply again.
    runSettingsOverride() = SettingsOverride{};
    EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), contents);
    Generated fromFile(nullptr);
    expectSoundSystem(*fromFile.system, settingsRecord(3, 2, 2, 4, 50, 20, 1));
}

TEST(Generation, FieldsAShortOrGarbledFileLacksComeFromTheSimulationDefaults) {
    ScopedWorkingDirectory directory;
    Settings fromShort = simulationDefaults();
    fromShort.planetCount = 3;
    fromShort.starMassFactor = 500;
    // Reading stops at the x: the count, factor and minimum distance before it are kept, and the
    // three numbers after it are not used.
    Settings fromGarbled = fromShort;
    fromGarbled.minStartDistance = 2.5f;
    struct Case {
        const char* contents;
        Settings expected;
    } cases[] = {
        {"3 500", fromShort},
        {"3 500 2.5 x 1 1 1", fromGarbled},
        {"garbage", simulationDefaults()},
        {"", simulationDefaults()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        ScopedWorkingDirectory::writeFile("settings.txt", c.contents);
        Generated generated(nullptr);
        expectSoundSystem(*generated.system, c.expected);
        EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), c.contents);
    }
}

// Hand-edited files that would hang a run or fill it with infinite or NaN values: each generates
// a sound system, limited to what the dialog could write, and leaves the file as it was.
TEST(Generation, OutOfRangeSettingsFilesGenerateSoundSystems) {
    ScopedWorkingDirectory directory;
    // The second member holds the settings after limiting. For example, a minimum and maximum of 5
    // become 5 and 5.1, and 1e999, which is beyond the float range, ends as 20 for the minimum and
    // 20.1 for the maximum.
    struct Case {
        const char* contents;
        Settings used;
    } cases[] = {
        // Minimum distance at the maximum: the start-position loop would never end.
        {"4 10 5 5 50 20 0", settingsRecord(4, 10, 5, 5.1f, 50, 20)},
        {"4 10 12 3 50 20 0", settingsRecord(4, 10, 12, 12.1f, 50, 20)},
        // Masses and star mass factor of 0: a body of mass 0.
        {"4 0 1 10 0 0 0", settingsRecord(4, 1, 1, 10, 1, 1)},
        {"4 -5 1 10 -100 -300 0", settingsRecord(4, 1, 1, 10, 1, 1)},
        // Planet counts below 1 or beyond any array.
        {"0 1000 1 10 100 10 0", settingsRecord(1, 1000, 1, 10, 100, 10)},
        {"-3 1000 1 10 100 10 0", settingsRecord(1, 1000, 1, 10, 100, 10)},
        {"2147483647 1000 1 10 100 10 1", settingsRecord(100, 1000, 1, 10, 100, 10, 1)},
        {"99999999999999 1000 1 10 100 10 1", settingsRecord(100, 1000, 1, 10, 100, 10, 1)},
        // Negative and infinite distances.
        {"4 10 -5 -1 50 20 0", settingsRecord(4, 10, 0.1f, 0.2f, 50, 20)},
        {"4 10 1e999 1e999 50 20 0", settingsRecord(4, 10, 20, 20.1f, 50, 20)},
        {"4 10 -1e999 1e999 50 20 0", settingsRecord(4, 10, 0.1f, 20.1f, 50, 20)},
        {"4 999999 0 1e30 5000 2000 0", settingsRecord(4, 2000, 0.1f, 20.1f, 1001, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        ScopedWorkingDirectory::writeFile("settings.txt", c.contents);
        Generated generated(nullptr);
        expectSoundSystem(*generated.system, c.used);
        PlanetSystem& system = *generated.system;
        // A few ticks let a bad mass or distance spread through forces and velocities into the
        // positions, which are checked afterwards.
        for (int tick = 0; tick < 5; ++tick) {
            system.step();
        }
        for (int i = 0; i < system.count(); ++i) {
            EXPECT_TRUE(std::isfinite(system.planet(i)->x()) &&
                        std::isfinite(system.planet(i)->y()) &&
                        std::isfinite(system.planet(i)->z()))
                << i;
        }
        EXPECT_EQ(ScopedWorkingDirectory::readFile("settings.txt"), c.contents);
    }
}

TEST(Generation, DistancesThatAreNotANumberTakeTheSimulationDefaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so a NaN cannot be limited like a number that is too large,
    // and a wait for a distance between two NaN bounds would never end. The expected record has
    // the defaults 1 and 10 instead.
    const Settings s = settingsRecord(6, 10, nan, nan, 50, 20);
    Generated generated(&s);
    expectSoundSystem(*generated.system, settingsRecord(6, 10, 1, 10, 50, 20));
}

TEST(Generation, AShellThinnerThanAnyDrawnPointStillFinishes) {
    // Minimum below maximum by one float step: hardly any drawn point has a distance in between.
    const Settings s = settingsRecord(3, 10, 5.0f, std::nextafter(5.0f, 6.0f), 50, 20);
    Generated generated(&s);
    ASSERT_EQ(generated.system->count(), 4);
    for (int i = 1; i < 4; ++i) {
        // One float step at 5 is about 4.8e-7, so this tolerance covers some twenty steps of
        // rounding around the shell.
        EXPECT_NEAR(distance(*generated.system->planet(i)), 5.0f, 1e-5f);
    }
}

TEST(StartMotion, DirectionIsUnitLengthWithThePlusSign) {
    Vector3 position(1, 2, 4);
    Vector3 d = startDirection(position, 0.5f, 0.25f);
    // The third component follows from the two draws: (0.5 + 0.5) / 4 = 0.25. The length before
    // scaling is then the root of 0.375, about 0.612, which makes d.x about 0.816.
    float c = (1 * 0.5f + 2 * 0.25f) / 4; // 0.25
    float n = std::sqrt(0.5f * 0.5f + 0.25f * 0.25f + c * c);
    EXPECT_FLOAT_EQ(d.x, 0.5f / n);
    EXPECT_FLOAT_EQ(d.y, 0.25f / n);
    EXPECT_FLOAT_EQ(d.z, c / n);
}

TEST(StartMotion, TwoZeroDrawsLeaveThePlanetAtRestInsteadOfWithoutANumber) {
    // With both draws 0 the length is 0, and scaling would compute 0 / 0.
    EXPECT_EQ(startDirection(Vector3(3, 4, 5), 0, 0), Vector3());
    // Here z is 0, so the third component would be 3.5 / 0, which is infinite, and dividing it by
    // an infinite length gives NaN. This case too has to end as the zero vector.
    EXPECT_EQ(startDirection(Vector3(3, 4, 0), 0.5f, 0.5f), Vector3());
}

} // namespace
