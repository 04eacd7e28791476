/*
 * Ties each setting's id to its row in the range table and to its field in a Settings record, so
 * that callers can loop over the table without naming fields. Values pass through as floats,
 * whatever the field's type.
 */
#include "settings/SettingRange.h"

#include <cmath>

const SettingRange& settingRange(SettingId id) {
    for (const SettingRange& range : settingRanges) {
        if (range.id == id) {
            return range;
        }
    }
    // Reached only for an id without a row; the first row then keeps the returned reference valid.
    return settingRanges[0];
}

float settingValue(const Settings& settings, SettingId id) {
    switch (id) {
    case SettingId::PlanetCount:
        return static_cast<float>(settings.planetCount);
    case SettingId::StarMassFactor:
        return static_cast<float>(settings.starMassFactor);
    case SettingId::MinStartDistance:
        return settings.minStartDistance;
    case SettingId::MaxStartDistance:
        return settings.maxStartDistance;
    case SettingId::MaxPlanetMass:
        return static_cast<float>(settings.maxPlanetMass);
    case SettingId::MinPlanetMass:
        return static_cast<float>(settings.minPlanetMass);
    }
    return 0.0f;
}

void setSettingValue(Settings& settings, SettingId id, float value) {
    // Worked out for every id but stored only in the integer fields; the distances take the
    // unrounded value. Halves round away from zero, so 2.5 is stored as 3.
    const auto whole = static_cast<std::int32_t>(std::lround(value));
    switch (id) {
    case SettingId::PlanetCount:
        settings.planetCount = whole;
        break;
    case SettingId::StarMassFactor:
        settings.starMassFactor = whole;
        break;
    case SettingId::MinStartDistance:
        settings.minStartDistance = value;
        break;
    case SettingId::MaxStartDistance:
        settings.maxStartDistance = value;
        break;
    case SettingId::MaxPlanetMass:
        settings.maxPlanetMass = whole;
        break;
    case SettingId::MinPlanetMass:
        settings.minPlanetMass = whole;
        break;
    }
}
