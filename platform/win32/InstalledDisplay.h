#pragma once
// The display backend the window system uses: installed by the screen saver library once it has
// chosen one, or by a test.

#include "platform/frame/DisplayBackend.h"

// The backend the window system uses from now on; null returns to memory-only windows.
void setDisplayBackend(DisplayBackend* backend);
DisplayBackend* displayBackend();
