#pragma once
// What the library knows of the running saver, for DefScreenSaverProc: the mode, and how it
// comes to its end.

#include "platform/saver/SaverEnd.h"
#include "platform/scrnsave/CommandLine.h"

struct SaverSession {
    SaverMode mode = SaverMode::Configure;
    SaverEnd end;

    static SaverSession& current();
};
