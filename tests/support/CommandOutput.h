#pragma once
// What a shell command line prints on its standard output, for tests that ask tools such as
// xdotool about windows.

#include <cstdio>
#include <string>

inline std::string commandOutput(const std::string& command) {
    std::string output;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    pclose(pipe);
    return output;
}
