/*
 * Produces the simulation's default settings and pulls given settings into the limits of the
 * shared range table. Both public functions look up their limits and defaults through that table,
 * so a change there reaches them together. Sanitizing first clamps each number on its own and only
 * then compares the two distances.
 */
#include "simulation/SimulationSettings.h"

#include <cmath>

#include "settings/SettingRange.h"

namespace {

// The dialog writes a maximum of minimum + 1 or minimum + 0.1 when the maximum is not above the
// minimum, so a maximum may stand that far beyond the end of its trackbar.
constexpr int kMassAboveRange = 1;
constexpr float kDistanceAboveRange = 0.1f;

int clampInt(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

int clampToRange(int value, SettingId id, int beyondHigh = 0) {
    const SettingRange& range = settingRange(id);
    return clampInt(value, range.lowPosition, range.highPosition + beyondHigh);
}

// NaN is tested first because both comparisons below are false for it, so it would come back
// unchanged. Infinities need no test of their own: they land on one of the two limits.
float clampDistance(float value, SettingId id, float beyondHigh, float fallback) {
    if (std::isnan(value)) {
        return fallback;
    }
    const SettingRange& range = settingRange(id);
    const float low = range.low();
    const float high = range.high() + beyondHigh;
    return value < low ? low : (value > high ? high : value);
}

} // namespace

Settings simulationDefaults() {
    Settings defaults;
    for (const SettingRange& range : settingRanges) {
        setSettingValue(defaults, range.id, range.saverDefault());
    }
    // Set after the loop, so nothing the loop may have stored for this field survives.
    defaults.planetGravitation = 0;
    return defaults;
}

Settings sanitizeSettings(const Settings& settings) {
    const Settings defaults = simulationDefaults();
    Settings result = settings;
    result.planetCount = clampToRange(settings.planetCount, SettingId::PlanetCount);
    result.starMassFactor = clampToRange(settings.starMassFactor, SettingId::StarMassFactor);
    result.minPlanetMass = clampToRange(settings.minPlanetMass, SettingId::MinPlanetMass);
    result.maxPlanetMass =
        clampToRange(settings.maxPlanetMass, SettingId::MaxPlanetMass, kMassAboveRange);
    result.minStartDistance = clampDistance(settings.minStartDistance, SettingId::MinStartDistance,
                                            0.0f, defaults.minStartDistance);
    result.maxStartDistance = clampDistance(settings.maxStartDistance, SettingId::MaxStartDistance,
                                            kDistanceAboveRange, defaults.maxStartDistance);
    // Both distances are clamped by now, so the largest result is 20 + 0.1, which the maximum's
    // own limit also allows.
    if (!(result.minStartDistance < result.maxStartDistance)) {
        result.maxStartDistance = result.minStartDistance + 0.1f;
    }
    return result;
}
