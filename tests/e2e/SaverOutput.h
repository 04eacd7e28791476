#pragma once
// What the program's standard output and error should and should not hold.

#include <gtest/gtest.h>
#include <sstream>
#include <string>

// The lines a planet system's generation prints, one per planet.
inline int energyLines(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("Required kinetic energy of planet ", 0) == 0) {
            ++count;
        }
    }
    return count;
}

inline int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// A sanitizer build reports on standard error (and ends the program with an error).
inline void expectNoSanitizerReport(const std::string& errors) {
    EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error:"), std::string::npos) << errors;
}
