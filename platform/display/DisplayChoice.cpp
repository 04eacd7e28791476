/*
 * Walks a constant table in order and hands back the first backend whose open function succeeds,
 * so the order of the rows is both the order of preference and the order in which names are
 * listed.
 */
#include "platform/display/DisplayChoice.h"

#include "platform/display/SdlDisplay.h"

namespace {
struct Entry {
    const char* name;
    // The backend opened, or null with the reason it cannot be used here.
    std::unique_ptr<DisplayBackend> (*open)(std::string& why);
};

std::unique_ptr<DisplayBackend> openSdl(std::string& why) {
    auto display = std::make_unique<SdlDisplay>();
    // On failure the display is destroyed here, and only the reason it wrote reaches the caller.
    if (!display->open(why))
        return nullptr;
    return display;
}

constexpr Entry backends[] = {
    {"sdl", openSdl},
};
} // namespace

std::unique_ptr<DisplayBackend> DisplayChoice::open(const std::string& name, std::string& why) {
    why.clear();
    for (const Entry& entry : backends) {
        if (!name.empty() && name != entry.name)
            continue;
        std::string reason;
        std::unique_ptr<DisplayBackend> display = entry.open(reason);
        if (display != nullptr)
            return display;
        // With more than one backend tried, each reason says whose it is.
        if (!name.empty() || std::size(backends) == 1)
            why = reason;
        else
            why += (why.empty() ? "" : "; ") + std::string(entry.name) + ": " + reason;
    }
    // Still empty when no row matched the name, since then nothing was tried and no reason stored.
    if (why.empty())
        why = "no display backend named '" + name + "'";
    return nullptr;
}

// An empty name is not known here, though open takes it as a request for the first that opens.
bool DisplayChoice::known(const std::string& name) {
    for (const Entry& entry : backends) {
        if (name == entry.name)
            return true;
    }
    return false;
}

std::string DisplayChoice::names() {
    std::string all;
    for (const Entry& entry : backends)
        all += (all.empty() ? "" : ", ") + std::string(entry.name);
    return all;
}
