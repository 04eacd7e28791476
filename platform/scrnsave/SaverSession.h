#pragma once
// What the library knows of the running saver, for DefScreenSaverProc: the mode, the input
// that ends a full-screen saver, and whether its end is already under way.

#include "platform/saver/FullScreenInput.h"
#include "platform/scrnsave/CommandLine.h"

struct SaverSession {
    SaverMode mode = SaverMode::Configure;
    FullScreenInput input;
    bool closing = false;

    static SaverSession& current();
};
