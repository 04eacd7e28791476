#pragma once
// The screen saver's command line: the platform's modes, the ways Linux hosts start it, and the
// program's own options.

#include <string>
#include <utility>
#include <vector>

#include "platform/saver/WindowsMode.h"
#include "platform/scrnsave/ScreenSaverOption.h"

enum class SaverMode {
    Configure,      // none or /c[:handle]: the configuration dialog
    FullScreen,     // /s
    Preview,        // /p or /l HANDLE, --window-id ID, --root (XSCREENSAVER_WINDOW or the root)
    PasswordChange, // /a: nothing to do here
    Window,         // --window: an ordinary resizable window
    Record,         // --record DIR: no display, frames written as PNG files
    Help,           // --help
    Version,        // --version
};

struct CommandLine {
    SaverMode mode = SaverMode::Configure;
    unsigned long window = 0; // Preview: the window to run in; 0 with rootWindow: the root
    bool rootWindow = false;
    unsigned long parent = 0; // Configure: the window that asked, if given
    bool showFps = false;     // --fps: the frame rate drawn over every frame
    std::string folder;       // --folder: where the saver's files are, if given
    std::string display; // --display: the display backend asked for; empty: the first that opens
    std::string recordDir;
    int frames = 300; // presented frames before a recording ends
    int every = 10;   // every Kth presented frame is written
    int width = 1280;
    int height = 1024;
    // The program's options that were given: index into its table, and the value.
    std::vector<std::pair<int, double>> options;
    std::string error; // not empty: the command line is bad, and this says why
};

// Reads the arguments after the program name. xscreensaverWindow is the value of the
// XSCREENSAVER_WINDOW variable, or null (only --root reads it); options is the program's table
// of its own options.
CommandLine parseCommandLine(int argc, const char* const* argv, const char* xscreensaverWindow,
                             const ScreenSaverOption* options = nullptr, int optionCount = 0);
