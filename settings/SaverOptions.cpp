// The saver's command-line options: one for each value of settings.txt, with the ranges of the
// dialog's trackbars. A value given replaces the file's for this run only.

#include <cmath>

#include "platform/scrnsave/ScreenSaverOption.h"
#include "settings/SettingRange.h"
#include "settings/SettingsOverride.h"

namespace {

// The six ranges take indices 0 to 5 in table order, so the three plain flags follow at 6, 7 and 8
// and the table has 9 entries. A new range moves them along by itself.
constexpr int kRangeCount = sizeof settingRanges / sizeof settingRanges[0];
constexpr int kGravitationOn = kRangeCount;
constexpr int kGravitationOff = kRangeCount + 1;
constexpr int kIgnoreFile = kRangeCount + 2;
constexpr int kOptionCount = kRangeCount + 3;

// Matched to settingRanges by index alone, so a reordered or added range needs its text moved or
// added here at the same place; a missing text would leave a null pointer.
const char* const kHelps[kRangeCount] = {
    "number of planets",
    "star mass factor",
    "minimum start distance, in steps of 0.01",
    "maximum start distance, in steps of 0.01",
    "maximum planet mass",
    "minimum planet mass",
};

// Filled on the first call and kept in static storage, so the pointer handed out stays valid and
// the caller frees nothing.
const ScreenSaverOption* optionTable() {
    static ScreenSaverOption table[kOptionCount];
    static bool filled = false;
    if (!filled) {
        for (int i = 0; i < kRangeCount; ++i) {
            const SettingRange& range = settingRanges[i];
            // Limits are given in the setting's own unit, not in trackbar positions: the
            // distances' 10 to 2000, at 100 positions per unit, become 0.1 to 20.
            table[i] =
                ScreenSaverOption{range.flag,
                                  kHelps[i],
                                  true,
                                  range.wholeNumber(),
                                  static_cast<double>(range.lowPosition) / range.positionsPerUnit,
                                  static_cast<double>(range.highPosition) / range.positionsPerUnit};
        }
        table[kGravitationOn] = {
            gravitationFlag, "planets pull each other and the star", false, true, 0, 0};
        table[kGravitationOff] = {noGravitationFlag, "only the star pulls", false, true, 0, 0};
        table[kIgnoreFile] = {ignoreSettingsFileFlag,
                              "read nothing from settings.txt: unset values are the defaults",
                              false,
                              true,
                              0,
                              0};
        filled = true;
    }
    return table;
}

} // namespace

const ScreenSaverOption* ScreenSaverOptions(int& count) {
    count = kOptionCount;
    return optionTable();
}

// Takes an index into the table from ScreenSaverOptions and records the choice in the run's shared
// overrides, not in a settings record. The three flags ignore the value. Both gravitation flags
// write the same entry, so the later one wins.
void ScreenSaverSetOption(int index, double value) {
    SettingsOverride& overrides = runSettingsOverride();
    if (index == kGravitationOn || index == kGravitationOff) {
        overrides.setGravitation(index == kGravitationOn);
        return;
    }
    if (index == kIgnoreFile) {
        overrides.ignoreFile();
        return;
    }
    // Must come before the subscript below, since settingRanges has no row for such an index.
    if (index < 0 || index >= kRangeCount) {
        return;
    }
    // A value between the trackbar's steps goes to the nearest step, as the dialog would have it.
    const SettingRange& range = settingRanges[index];
    // Rounding rather than truncating matters even for exact steps: 0.29 times 100 is slightly
    // below 29 in binary and would be cut to 28. A value of 1.234 becomes position 123 and is
    // stored as 1.23.
    const auto position = static_cast<int>(std::lround(value * range.positionsPerUnit));
    overrides.set(range.id, range.valueAt(position));
}

const char* ScreenSaverHelpText() {
    return "Files, in the folder given with --folder, else in the current directory:\n"
           "  settings.txt    the seven settings, separated by white space, in this order:\n"
           "                  number of planets, star mass factor, minimum and maximum start\n"
           "                  distance, maximum and minimum planet mass, planet-planet\n"
           "                  gravitation (1 on, any other value off); the ranges are those of\n"
           "                  the options above, and a value outside is taken to the nearest\n"
           "                  end. The configuration dialog writes it; an option above replaces\n"
           "                  its value for one run and is never written. Without the file, or\n"
           "                  with --ignore-settings-file, the saver uses 10 1000 1 10 100 10 0\n"
           "                  for what no option gives.\n"
           "  c:\\output.txt   an empty file, made while the saver runs\n"
           "Exit status: 0 on a normal end, 1 when the mode cannot run here (no display, a folder\n"
           "that cannot be used), 2 for a bad command line.\n";
}
