#pragma once
// An option of the program's own: --name VALUE or -name VALUE, or --name alone for a switch.
// The library checks a value against the range before any mode starts, and hands each one that
// was given to the program (ScreenSaverSetOption). Only the Linux build has them: its hosts
// (xscreensaver's settings program) pass a saver's settings as flags.

struct ScreenSaverOption {
    const char* name; // without dashes
    const char* help; // what it sets, for --help
    bool takesValue;  // false: a switch, given without a value
    bool wholeNumber; // the value must be a whole number
    double low;       // the range of the value, both ends included
    double high;
};

// Provided by the program: its options (count of them in `count`), and where a given one goes:
// index into that table, and the value (0 for a switch).
const ScreenSaverOption* ScreenSaverOptions(int& count);
void ScreenSaverSetOption(int index, double value);
// What --help says after the options, about the program's own files; may be empty.
const char* ScreenSaverHelpText();
// The number of the screen the saver is about to draw on, before its window is made: 0 on the
// first screen, the only one of most machines; another on each other screen or monitor, where a
// host starts one saver for each, all in the same second.
void ScreenSaverSetScreen(unsigned int screen);
