#include "settings/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "settings/RegularFile.h"
#include "settings/ReplaceFileText.h"

namespace {

constexpr const char* kFileName = "settings.txt";

int lower(int c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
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
        bool negative = false;
        if (c == '+' || c == '-') {
            negative = c == '-';
            keep(c);
            c = std::fgetc(file);
        }
        // What %g prints for values that are not finite: "inf", "-inf", "nan", "-nan". The C
        // library's formatted input also takes "infinity" and either case.
        if (lower(c) == 'i' || lower(c) == 'n') {
            return readWord(c, negative, value);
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

    // Matches the rest of `word` after its first letter `c`, in either case. The characters
    // taken stay taken on a mismatch, which ends the reading anyway.
    bool match(int c, const char* word) {
        for (const char* w = word; *w != '\0'; ++w) {
            if (w != word) {
                c = std::fgetc(file);
            }
            if (lower(c) != *w) {
                putBack(c);
                return false;
            }
        }
        return true;
    }

    bool readWord(int c, bool negative, float& value) {
        if (lower(c) == 'n') {
            if (!match(c, "nan")) {
                return false;
            }
            value = negative ? -std::numeric_limits<float>::quiet_NaN()
                             : std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (!match(c, "inf")) {
            return false;
        }
        const int next = std::fgetc(file);
        if (lower(next) == 'i') {
            if (!match(next, "inity")) {
                return false;
            }
        } else {
            putBack(next);
        }
        value = negative ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
        return true;
    }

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
    FileLookup lookup = FileLookup::Absent;
    std::FILE* file = openRegularForReading(kFileName, lookup);
    if (lookup == FileLookup::Absent || lookup == FileLookup::NotRegular) {
        // Only a regular file is a settings file: a directory, FIFO or device by that name
        // would hang or feed the reader, so the caller's defaults apply.
        return false;
    }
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
    char text[160];
    const int length = std::snprintf(
        text, sizeof text, "%d %d %g %g %d %d %d", static_cast<int>(settings.planetCount),
        static_cast<int>(settings.starMassFactor), static_cast<double>(settings.minStartDistance),
        static_cast<double>(settings.maxStartDistance), static_cast<int>(settings.maxPlanetMass),
        static_cast<int>(settings.minPlanetMass), static_cast<int>(settings.planetGravitation));
    if (length <= 0 || length >= static_cast<int>(sizeof text)) {
        return;
    }
    // Nothing is reported: a file that cannot be written stays as it was.
    (void)replaceFileText(kFileName, std::string_view(text, static_cast<std::size_t>(length)));
}
