// The Linux screen saver library's word on which screen the saver draws on, passed to the
// planet system's seed.

#include "platform/scrnsave/ScreenSaverOption.h"
#include "simulation/PlanetSystem.h"

void ScreenSaverSetScreen(unsigned int screen) {
    PlanetSystem::setScreen(screen);
}
