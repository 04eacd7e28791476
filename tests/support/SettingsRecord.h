#pragma once
// A Settings record from its seven values in file order, for tests that build one by hand.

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
