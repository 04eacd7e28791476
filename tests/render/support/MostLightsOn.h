#pragma once

#include <algorithm>
#include <cstddef>
#include <set>
#include <sstream>
#include <string>

#include "tests/render/support/CallLog.h"

// The most lights on at once over a log, replaying its LightEnable calls from none on.
inline std::size_t mostLightsOn(const CallLog& log) {
    std::set<long> on;
    std::size_t most = 0;
    for (const std::string& call : log) {
        std::istringstream words(call);
        std::string name;
        long index = 0;
        int enable = 0;
        if (words >> name >> index >> enable && name == "LightEnable") {
            if (enable != 0) {
                on.insert(index);
            } else {
                on.erase(index);
            }
            most = std::max(most, on.size());
        }
    }
    return most;
}
