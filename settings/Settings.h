#pragma once
// The seven values that shape a planet system, kept in the text file settings.txt in the current
// directory. The configuration dialog writes the file; the dialog and the planet system read it.

#include <cstdint>

struct Settings {
    std::int32_t planetCount = 0;
    std::int32_t starMassFactor = 0;
    float minStartDistance = 0.0f;
    float maxStartDistance = 0.0f;
    std::int32_t maxPlanetMass = 0;
    std::int32_t minPlanetMass = 0;
    std::int32_t planetGravitation = 0; // 1: planets pull each other and the star
};

// Reads settings.txt from the current directory into `settings`. Returns false, leaving the record
// untouched, when the file does not exist or is not a regular file. Otherwise reads the seven
// values in order, separated by any white space, and returns true; reading stops at the first value
// that is missing or is not a number, and the fields from that one on keep what they held. A
// distance may also be "inf", "infinity" or "nan" (either case, with a sign), as a write of such a
// value gives.
bool readSettings(Settings& settings);

// Writes the seven values to settings.txt in the current directory, one space between them and
// nothing after the last: "10 1000 1 20 100 1 0". The new text replaces the file in one step, so
// the file is never seen empty or in part. A settings.txt that cannot be written, or that is not
// a regular file, and a folder that takes no new file, leave everything as it was.
void writeSettings(const Settings& settings);
