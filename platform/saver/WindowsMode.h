#pragma once
// The command line Windows starts a screen saver with: one mode letter after '/' or '-', in
// either case, and for some modes a window handle, after ':' or as the next argument. Both
// builds read these forms here; the Linux build adds the options of its own hosts around them.

#include <string>

struct WindowsMode {
    enum Kind {
        Configure,      // none, /c or /c:HANDLE: the configuration dialog
        FullScreen,     // /s
        Preview,        // /p HANDLE or /l HANDLE: inside that window
        PasswordChange, // /a [HANDLE]: nothing to do on the systems the saver runs on
    };
    Kind kind = Configure;
    unsigned long window = 0; // Preview: the window to run in; Configure: its owner, 0 for none
};

// Reads the Windows form in argv[index] into mode. When the form takes its handle from the next
// argument, index is left on that argument. Returns what is wrong with the form, or "".
std::string readWindowsMode(int argc, const char* const* argv, int& index, WindowsMode& mode);

// A whole command line of Windows forms (the arguments after the program's name): at most one
// mode and nothing else; none at all is the configuration dialog. Returns what is wrong, or "".
std::string parseWindowsCommandLine(int argc, const char* const* argv, WindowsMode& mode);

// A window handle, decimal or 0x hexadecimal, nonzero and of 32 bits at most (the handles both
// systems hand a saver fit in 32 bits).
bool parseWindowHandle(const char* text, unsigned long& handle);
