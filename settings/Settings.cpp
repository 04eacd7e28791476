#include "settings/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

constexpr const char* kFileName = "settings.txt";
constexpr const char* kStagedFileName = "settings.txt.new";

// Writes the seven values and closes the file; false when any of it did not reach the file.
bool writeValues(std::FILE* file, const Settings& settings) {
    const int written = std::fprintf(
        file, "%d %d %g %g %d %d %d", static_cast<int>(settings.planetCount),
        static_cast<int>(settings.starMassFactor), static_cast<double>(settings.minStartDistance),
        static_cast<double>(settings.maxStartDistance), static_cast<int>(settings.maxPlanetMass),
        static_cast<int>(settings.minPlanetMass), static_cast<int>(settings.planetGravitation));
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written > 0 && flushed && closed;
}

bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

// Formatted input over a C stream, one character of look-ahead: each read skips white space of
// any kind, then takes the longest run of characters that can form the number. A read that finds
// no number leaves its target untouched and returns false.
class ValueReader {
public:
    explicit ValueReader(std::FILE* file) : file(file) {}

    bool readInt(std::int32_t& value) {
        int c = skipSpace();
        bool negative = false;
        if (c == '+' || c == '-') {
            negative = c == '-';
            c = std::fgetc(file);
        }
        if (!isDigit(c)) {
            putBack(c);
            return false;
        }
        // Text beyond the range of an int saturates at the nearest int.
        std::int64_t magnitude = 0;
        constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
        while (isDigit(c)) {
            magnitude = magnitude * 10 + (c - '0');
            if (magnitude > limit) {
                magnitude = limit;
            }
            c = std::fgetc(file);
        }
        putBack(c);
        std::int64_t signedValue = negative ? -magnitude : magnitude;
        if (signedValue > std::numeric_limits<std::int32_t>::max()) {
            signedValue = std::numeric_limits<std::int32_t>::max();
        }
        value = static_cast<std::int32_t>(signedValue);
        return true;
    }

    bool readFloat(float& value) {
        char text[kMaxFloatText + 1];
        int length = 0;
        bool tooLong = false;
        auto keep = [&](int c) {
            if (length < kMaxFloatText) {
                text[length++] = static_cast<char>(c);
            } else {
                tooLong = true;
            }
        };

        int c = skipSpace();
        if (c == '+' || c == '-') {
            keep(c);
            c = std::fgetc(file);
        }
        int digits = 0;
        for (; isDigit(c); c = std::fgetc(file), ++digits) {
            keep(c);
        }
        if (c == '.') {
            keep(c);
            for (c = std::fgetc(file); isDigit(c); c = std::fgetc(file), ++digits) {
                keep(c);
            }
        }
        if (digits == 0) {
            putBack(c);
            return false;
        }
        if (c == 'e' || c == 'E') {
            keep(c);
            c = std::fgetc(file);
            if (c == '+' || c == '-') {
                keep(c);
                c = std::fgetc(file);
            }
            for (; isDigit(c); c = std::fgetc(file)) {
                keep(c);
            }
        }
        putBack(c);
        if (tooLong) {
            return false;
        }
        text[length] = '\0';
        // An exponent mark without digits ("1e") is not part of the number; strtof stops
        // before it. Values beyond the range of a float become infinite.
        value = std::strtof(text, nullptr);
        return true;
    }

private:
    static constexpr int kMaxFloatText = 400;

    int skipSpace() {
        int c = std::fgetc(file);
        while (isSpace(c)) {
            c = std::fgetc(file);
        }
        return c;
    }

    void putBack(int c) {
        if (c != EOF) {
            std::ungetc(c, file);
        }
    }

    std::FILE* file;
};

} // namespace

bool readSettings(Settings& settings) {
    std::error_code error;
    if (!std::filesystem::exists(kFileName, error)) {
        return false;
    }
    std::FILE* file = std::fopen(kFileName, "r");
    if (file == nullptr) {
        // Present but not readable: every field keeps what it held.
        return true;
    }
    ValueReader reader(file);
    // Reading stops at the first value that is missing or not a number.
    (void)(reader.readInt(settings.planetCount) && reader.readInt(settings.starMassFactor) &&
           reader.readFloat(settings.minStartDistance) &&
           reader.readFloat(settings.maxStartDistance) && reader.readInt(settings.maxPlanetMass) &&
           reader.readInt(settings.minPlanetMass) && reader.readInt(settings.planetGravitation));
    std::fclose(file);
    return true;
}

void writeSettings(const Settings& settings) {
    // An existing file that may not be written is left as it is.
    std::error_code error;
    if (std::filesystem::exists(kFileName, error)) {
        std::FILE* probe = std::fopen(kFileName, "r+");
        if (probe == nullptr) {
            return;
        }
        std::fclose(probe);
    }
    // The values go to a file beside it first and replace it only once they are all written, so
    // a write that fails halfway (a full disk) cannot leave settings.txt emptied or cut short.
    std::FILE* staged = std::fopen(kStagedFileName, "w");
    if (staged == nullptr) {
        // The folder takes no new file: writing in place is the only way left.
        std::FILE* file = std::fopen(kFileName, "w");
        if (file != nullptr) {
            writeValues(file, settings);
        }
        return;
    }
    if (!writeValues(staged, settings) || std::rename(kStagedFileName, kFileName) != 0) {
        std::remove(kStagedFileName);
    }
}
