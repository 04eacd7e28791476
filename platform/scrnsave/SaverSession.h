#pragma once
// What the library knows of the running saver, for DefScreenSaverProc: the mode, and where
// the mouse was first seen, so that only a real move ends a full-screen saver.

#include "platform/scrnsave/CommandLine.h"

struct SaverSession {
    SaverMode mode = SaverMode::Configure;
    bool mouseSeen = false;
    int mouseX = 0;
    int mouseY = 0;
    bool closing = false;

    // How far the mouse may move, in pixels on either axis, before a full-screen saver ends.
    static constexpr int mouseTolerance = 4;

    static SaverSession& current();
};
