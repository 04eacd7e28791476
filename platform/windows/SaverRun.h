#pragma once
// What the library knows of the running saver, for DefScreenSaverProc: the mode it was started
// in, and how it comes to its end.

#include <windows.h>

#include "platform/saver/SaverEnd.h"
#include "platform/saver/WindowsMode.h"

struct SaverRun {
    WindowsMode mode;
    SaverEnd end;

    static SaverRun& current();
};
