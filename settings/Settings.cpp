#include "settings/Settings.h"

#include <cstdio>

bool readSettings(Settings& settings) {
    (void)settings;
    return false;
}

void writeSettings(const Settings& settings) {
    (void)settings;
}
