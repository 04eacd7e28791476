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
// untouched, when the file does not exist. Otherwise reads the seven values in order, separated by
// any white space, and returns true; reading stops at the first value that is missing or is not a
// number, and the fields from that one on keep what they held.
bool readSettings(Settings& settings);

// Writes the seven values to settings.txt in the current directory, one space between them and
// nothing after the last: "10 1000 1 20 100 1 0". A file that cannot be written is left as it is.
void writeSettings(const Settings& settings);
