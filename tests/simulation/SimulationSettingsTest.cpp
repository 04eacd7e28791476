/*
 * Checks the default settings and what sanitizeSettings does to a record. Values within the limits
 * have to come back unchanged, and values outside are moved to the nearest limit, with the
 * distances handled as a pair because the maximum has to stay above the minimum.
 */
#include "simulation/SimulationSettings.h"
#include "tests/support/SettingsRecord.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(SimulationSettings, Defaults) {
    expectSame(simulationDefaults(), settingsRecord(10, 1000, 1.0f, 10.0f, 100, 10, 0));
}

TEST(SimulationSettings, ValuesTheDialogCanWriteStandAsTheyAre) {
    // These sit on the edges: counts 1 and 100, factors 1 and 2000, minimum distances 0.1 and 20,
    // maximum masses 1 and 1001. The maximum distance may be a single float step above the
    // minimum, and a gravitation value of 2 passes through unchanged.
    const Settings kept[] = {
        settingsRecord(10, 1000, 1.0f, 20.0f, 100, 1, 0),
        settingsRecord(1, 1, 0.1f, 0.11f, 1, 1, 1),
        settingsRecord(100, 2000, 19.99f, 20.0f, 1000, 1000, 1),
        settingsRecord(50, 7, 20.0f, 20.0f + 0.1f, 1001, 1000, 0),
        settingsRecord(50, 7, 1.234f, 1.235f, 10, 900, 0), // minimum mass above maximum
        settingsRecord(50, 7, 5.0f, std::nextafter(5.0f, 6.0f), 10, 9, 2),
    };
    for (const Settings& s : kept) {
        SCOPED_TRACE(s.planetCount);
        expectSame(sanitizeSettings(s), s);
    }
}

TEST(SimulationSettings, ValuesOutsideTakeTheNearestTheDialogCouldWrite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int intMax = std::numeric_limits<int>::max();
    const int intMin = std::numeric_limits<int>::min();
    // The minimum distance is settled first and the maximum is then judged against it. A NaN
    // minimum with a maximum of 0.5 becomes 1, and since 0.5 is below that, the maximum becomes
    // 1.1. Distances 1 and 40 keep the 1 and cut the 40 to 20.1. Gravitation has no limits, so
    // even the extreme ints stay.
    struct Case {
        Settings in;
        Settings out;
    } cases[] = {
        {settingsRecord(0, 0, 1, 10, 0, 0, 0), settingsRecord(1, 1, 1, 10, 1, 1, 0)},
        {settingsRecord(intMin, intMin, 1, 10, intMin, intMin, intMin),
         settingsRecord(1, 1, 1, 10, 1, 1, intMin)},
        {settingsRecord(intMax, intMax, 1, 10, intMax, intMax, intMax),
         settingsRecord(100, 2000, 1, 10, 1001, 1000, intMax)},
        {settingsRecord(101, 2001, 1, 10, 1002, 1001, 1),
         settingsRecord(100, 2000, 1, 10, 1001, 1000, 1)},
        // Distances: below, beyond, infinite, not a number.
        {settingsRecord(5, 5, -3, -1, 5, 5, 0), settingsRecord(5, 5, 0.1f, 0.2f, 5, 5, 0)},
        {settingsRecord(5, 5, 0.05f, 0.09f, 5, 5, 0), settingsRecord(5, 5, 0.1f, 0.2f, 5, 5, 0)},
        {settingsRecord(5, 5, 30, 40, 5, 5, 0), settingsRecord(5, 5, 20, 20.0f + 0.1f, 5, 5, 0)},
        {settingsRecord(5, 5, 1, 40, 5, 5, 0), settingsRecord(5, 5, 1, 20.0f + 0.1f, 5, 5, 0)},
        {settingsRecord(5, 5, -inf, inf, 5, 5, 0),
         settingsRecord(5, 5, 0.1f, 20.0f + 0.1f, 5, 5, 0)},
        {settingsRecord(5, 5, nan, nan, 5, 5, 0), settingsRecord(5, 5, 1, 10, 5, 5, 0)},
        {settingsRecord(5, 5, nan, 0.5f, 5, 5, 0), settingsRecord(5, 5, 1, 1.1f, 5, 5, 0)},
        // The minimum at or above the maximum: the dialog's rule, maximum = minimum + 0.1.
        {settingsRecord(5, 5, 7, 7, 5, 5, 0), settingsRecord(5, 5, 7, 7.1f, 5, 5, 0)},
        {settingsRecord(5, 5, 7, 3, 5, 5, 0), settingsRecord(5, 5, 7, 7.1f, 5, 5, 0)},
        {settingsRecord(5, 5, 20, 20, 5, 5, 0), settingsRecord(5, 5, 20, 20.0f + 0.1f, 5, 5, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.planetCount << " " << c.in.minStartDistance << " "
                                          << c.in.maxStartDistance);
        expectSame(sanitizeSettings(c.in), c.out);
    }
}

} // namespace
