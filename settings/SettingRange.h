#pragma once
// The ranges, steps and defaults of the six settings that the dialog's trackbars set, in one
// table: the dialog's trackbars, the simulation's defaults and the limits it holds a hand-edited
// file to, the command-line flags and the settings program's option file all read them from here.

#include <cstdint>

#include "settings/Settings.h"

enum class SettingId {
    PlanetCount,
    StarMassFactor,
    MinStartDistance,
    MaxStartDistance,
    MaxPlanetMass,
    MinPlanetMass,
};

struct SettingRange {
    SettingId id;
    const char* flag;  // the command-line flag without its dashes: "planets" for --planets
    const char* label; // what the settings program shows beside its slider
    int lowPosition;   // the trackbar's range, in positions
    int highPosition;
    int positionsPerUnit;      // 1 for whole numbers; 100 for distances, set in hundredths
    int dialogDefaultPosition; // where the dialog starts when there is no settings file
    int saverDefaultPosition;  // what the saver runs with when neither the file nor a flag gives it

    bool wholeNumber() const { return positionsPerUnit == 1; }
    // The value at a trackbar position, as the dialog computes it.
    float valueAt(int position) const {
        return static_cast<float>(position) / static_cast<float>(positionsPerUnit);
    }
    float low() const { return valueAt(lowPosition); }
    float high() const { return valueAt(highPosition); }
    float step() const { return valueAt(1); }
    float dialogDefault() const { return valueAt(dialogDefaultPosition); }
    float saverDefault() const { return valueAt(saverDefaultPosition); }
};

inline constexpr SettingRange settingRanges[] = {
    {SettingId::PlanetCount, "planets", "Number of planets", 1, 100, 1, 10, 10},
    {SettingId::StarMassFactor, "star-mass", "Star mass factor", 1, 2000, 1, 1000, 1000},
    {SettingId::MinStartDistance, "min-distance", "Minimum start distance", 10, 2000, 100, 100,
     100},
    {SettingId::MaxStartDistance, "max-distance", "Maximum start distance", 10, 2000, 100, 2000,
     1000},
    {SettingId::MaxPlanetMass, "max-mass", "Maximum planet mass", 1, 1000, 1, 100, 100},
    {SettingId::MinPlanetMass, "min-mass", "Minimum planet mass", 1, 1000, 1, 1, 10},
};

// The flags that turn planet-planet gravitation on and off for one run.
inline constexpr const char* gravitationFlag = "gravitation";
inline constexpr const char* noGravitationFlag = "no-gravitation";
// The flag that makes a run take no value from settings.txt: what no flag gives is the saver's
// default, so that a command line alone says what runs.
inline constexpr const char* ignoreSettingsFileFlag = "ignore-settings-file";

const SettingRange& settingRange(SettingId id);

// The field of the record that a range describes, as a float (whole numbers convert exactly).
float settingValue(const Settings& settings, SettingId id);
// Stores a value in the field a range describes; whole-number fields take it as an int.
void setSettingValue(Settings& settings, SettingId id, float value);
