#pragma once
// Settings records in tests: one built from its seven values in file order, and a field-by-field
// comparison that names the field that differs.

#include <gtest/gtest.h>

#include "settings/Settings.h"

inline Settings settingsRecord(int count, int factor, float minDistance, float maxDistance,
                               int maxMass, int minMass, int gravitation = 0) {
    Settings s;
    s.planetCount = count;
    s.starMassFactor = factor;
    s.minStartDistance = minDistance;
    s.maxStartDistance = maxDistance;
    s.maxPlanetMass = maxMass;
    s.minPlanetMass = minMass;
    s.planetGravitation = gravitation;
    return s;
}

inline void expectSame(const Settings& actual, const Settings& expected) {
    EXPECT_EQ(actual.planetCount, expected.planetCount);
    EXPECT_EQ(actual.starMassFactor, expected.starMassFactor);
    EXPECT_EQ(actual.minStartDistance, expected.minStartDistance);
    EXPECT_EQ(actual.maxStartDistance, expected.maxStartDistance);
    EXPECT_EQ(actual.maxPlanetMass, expected.maxPlanetMass);
    EXPECT_EQ(actual.minPlanetMass, expected.minPlanetMass);
    EXPECT_EQ(actual.planetGravitation, expected.planetGravitation);
}
