#include "simulation/SimulationSettings.h"

#include <cmath>

namespace {

// The ranges of the dialog's trackbars.
constexpr int kMinPlanetCount = 1;
constexpr int kMaxPlanetCount = 100;
constexpr int kMinStarMassFactor = 1;
constexpr int kMaxStarMassFactor = 2000;
constexpr int kMinPlanetMassBound = 1;
constexpr int kMaxPlanetMassBound = 1000;
constexpr float kMinDistance = 10 / 100.0f;
constexpr float kMaxDistance = 2000 / 100.0f;
// The dialog writes a maximum of minimum + 1 or minimum + 0.1 when the maximum is not above the
// minimum, so a maximum may stand that far beyond the end of its trackbar.
constexpr int kMaxPlanetMassBoundAbove = kMaxPlanetMassBound + 1;
constexpr float kMaxDistanceAbove = kMaxDistance + 0.1f;

int clampInt(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

float clampDistance(float value, float high, float fallback) {
    if (std::isnan(value)) {
        return fallback;
    }
    return value < kMinDistance ? kMinDistance : (value > high ? high : value);
}

} // namespace

Settings simulationDefaults() {
    Settings defaults;
    defaults.planetCount = 10;
    defaults.starMassFactor = 1000;
    defaults.minStartDistance = 1.0f;
    defaults.maxStartDistance = 10.0f;
    defaults.maxPlanetMass = 100;
    defaults.minPlanetMass = 10;
    defaults.planetGravitation = 0;
    return defaults;
}

Settings sanitizeSettings(const Settings& settings) {
    const Settings defaults = simulationDefaults();
    Settings result = settings;
    result.planetCount = clampInt(settings.planetCount, kMinPlanetCount, kMaxPlanetCount);
    result.starMassFactor =
        clampInt(settings.starMassFactor, kMinStarMassFactor, kMaxStarMassFactor);
    result.minPlanetMass =
        clampInt(settings.minPlanetMass, kMinPlanetMassBound, kMaxPlanetMassBound);
    result.maxPlanetMass =
        clampInt(settings.maxPlanetMass, kMinPlanetMassBound, kMaxPlanetMassBoundAbove);
    result.minStartDistance =
        clampDistance(settings.minStartDistance, kMaxDistance, defaults.minStartDistance);
    result.maxStartDistance =
        clampDistance(settings.maxStartDistance, kMaxDistanceAbove, defaults.maxStartDistance);
    if (!(result.minStartDistance < result.maxStartDistance)) {
        result.maxStartDistance = result.minStartDistance + 0.1f;
    }
    return result;
}
