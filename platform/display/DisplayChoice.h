#pragma once
// The display backends that show windows on a screen, by name, best first: a mode runs on the
// one asked for by name, or else on the first that opens. Adding a backend adds a line to the
// table in DisplayChoice.cpp (see README.md).

#include <memory>
#include <string>

#include "platform/frame/DisplayBackend.h"

class DisplayChoice {
public:
    // The backend named (the first that opens when name is empty), opened; null, with the
    // reason, when it cannot be.
    static std::unique_ptr<DisplayBackend> open(const std::string& name, std::string& why);
    static bool known(const std::string& name);
    // The backends' names, best first, separated by ", ".
    static std::string names();
};
