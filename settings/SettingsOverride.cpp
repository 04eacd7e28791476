/*
 * Collects the values given for one run, marking each as given, so that apply replaces only those
 * fields. Apply it after the record is filled, or the later fill would overwrite the given values.
 */
#include "settings/SettingsOverride.h"

void SettingsOverride::set(SettingId id, float value) {
    given[static_cast<int>(id)] = true;
    values[static_cast<int>(id)] = value;
}

void SettingsOverride::setGravitation(bool on) {
    gravitationGiven = true;
    gravitation = on;
}

void SettingsOverride::apply(Settings& settings) const {
    for (const SettingRange& range : settingRanges) {
        if (given[static_cast<int>(range.id)]) {
            setSettingValue(settings, range.id, values[static_cast<int>(range.id)]);
        }
    }
    if (gravitationGiven) {
        settings.planetGravitation = gravitation ? 1 : 0;
    }
}

SettingsOverride& runSettingsOverride() {
    static SettingsOverride overrides;
    return overrides;
}
