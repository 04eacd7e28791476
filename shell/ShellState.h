#pragma once

#include <cstdint>
#include <cstdio>

class Application;
class WinClass;

// What the saver window's procedure keeps between messages, one of each per process.
struct ShellState {
    WinClass* window = nullptr;
    Application* application = nullptr;
    unsigned char quitRequested = 0;
    std::int32_t detailCooldown = 0;
    std::FILE* traceFile = nullptr;
    // Set while a tick runs, so that a tick arriving from inside an error box of that tick is
    // skipped instead of stacking another box on top.
    bool tickInProgress = false;
};

// The shell state of this process.
ShellState& shellState();
