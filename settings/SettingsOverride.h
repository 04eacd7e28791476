#pragma once
// Values given on the command line for one run, in place of the matching values of
// settings.txt. They are applied wherever the saver reads the file for a run, and never written
// anywhere: the configuration dialog shows and saves the file alone.

#include "settings/SettingRange.h"
#include "settings/Settings.h"

class SettingsOverride {
public:
    void set(SettingId id, float value);
    void setGravitation(bool on);
    // The run takes nothing from settings.txt: its values are the flags' and the defaults.
    void ignoreFile() { fileIgnored = true; }
    bool readsFile() const { return !fileIgnored; }
    // Replaces the fields that were given; the rest keep what the file or the defaults gave.
    void apply(Settings& settings) const;

private:
    static constexpr int kFields = sizeof settingRanges / sizeof settingRanges[0];
    bool given[kFields] = {};
    float values[kFields] = {};
    bool gravitationGiven = false;
    bool gravitation = false;
    bool fileIgnored = false;
};

// The overrides of this process's run, set once from the command line before the saver starts.
SettingsOverride& runSettingsOverride();
