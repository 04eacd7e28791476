// Feeds arbitrary bytes to the settings reader as settings.txt, generates a planet system from
// what it read and runs a few ticks; then checks that what Ok would write reads back.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "math/Random.h"
#include "settings/Settings.h"
#include "simulation/PlanetSystem.h"
#include "simulation/SimulationSettings.h"

namespace {

bool sameValue(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameSettings(const Settings& a, const Settings& b) {
    return a.planetCount == b.planetCount && a.starMassFactor == b.starMassFactor &&
           sameValue(a.minStartDistance, b.minStartDistance) &&
           sameValue(a.maxStartDistance, b.maxStartDistance) &&
           a.maxPlanetMass == b.maxPlanetMass && a.minPlanetMass == b.minPlanetMass &&
           a.planetGravitation == b.planetGravitation;
}

void writeFile(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen("settings.txt", "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (size != 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

std::string folder;

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder of this process's own inside the build folder: every input is a file, and what
    // the fuzzer writes stays with the build.
    std::error_code ignored;
    std::filesystem::create_directories(ORBITALIS_FUZZ_WORK_FOLDER, ignored);
    folder = ORBITALIS_FUZZ_WORK_FOLDER "/settings-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) {
        std::abort();
    }
    std::atexit(removeFolder);
    // Generation prints a line per planet.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeFile(data, size);
    Settings read = simulationDefaults();
    if (!readSettings(read)) {
        std::abort(); // the file is there
    }

    seedRandom(1);
    PlanetSystem system(read);
    for (int tick = 0; tick < 3; ++tick) {
        system.step();
    }

    // What Ok writes must read back: a record, once written and read, writes and reads back as
    // itself (%g keeps six digits, so the first round may round a distance).
    writeSettings(read);
    Settings written = simulationDefaults();
    readSettings(written);
    if (written.planetCount != read.planetCount || written.minPlanetMass != read.minPlanetMass ||
        written.planetGravitation != read.planetGravitation) {
        std::abort();
    }
    writeSettings(written);
    Settings again = simulationDefaults();
    readSettings(again);
    if (!sameSettings(written, again)) {
        std::abort();
    }
    return 0;
}
