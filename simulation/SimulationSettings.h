#pragma once
// The settings as the simulation uses them: its own defaults, and the limits that stop a
// hand-edited settings.txt from hanging a run or filling it with infinite or NaN values. The
// file itself is never changed.

#include "settings/Settings.h"

// What the simulation uses for every field that settings.txt does not supply:
// "10 1000 1 10 100 10 0".
Settings simulationDefaults();

// Brings each value to the nearest one the configuration dialog could have written, and keeps a
// value the dialog could have written exactly as it stands:
// - planet count 1 to 100, star mass factor 1 to 2000, planet masses 1 to 1000 (the maximum may
//   stand at 1001, as the dialog writes it when the minimum is 1000);
// - start distances 0.1 to 20 (the maximum may stand at 20.1, as the dialog writes it when the
//   minimum is 20); a distance that is not a number takes the simulation default;
// - then, when the minimum distance is not below the maximum, the maximum becomes minimum + 0.1,
//   the dialog's own rule.
// The gravitation value is kept as read: 1 turns it on, any other value leaves it off.
Settings sanitizeSettings(const Settings& settings);
