#pragma once
// Which display the library's modes run on: a test seam. Normally the library opens the real
// display for every mode but --record; a test installs a display of its own (such as the
// headless one) and every mode runs on it.

class DisplayBackend;

// Null returns to the real display.
void setScreenSaverDisplay(DisplayBackend* display);
