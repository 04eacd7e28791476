#pragma once
// An option of the program's own: --name VALUE or -name VALUE, or --name alone for a switch.
// The library checks a value against the range before any mode starts, and hands each one that
// was given to the program (ScreenSaverSetOption).

struct ScreenSaverOption {
    const char* name; // without dashes
    const char* help; // what it sets, for --help
    bool takesValue;  // false: a switch, given without a value
    bool wholeNumber; // the value must be a whole number
    double low;       // the range of the value, both ends included
    double high;
};
