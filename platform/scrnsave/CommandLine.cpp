/*
 * Reads a saver's command line into a CommandLine, mixing Windows switches, host options and the
 * program's own table of options. Parser.run passes each argument to argument(), which picks
 * namedOption or windowsOption by its prefix; namedOption falls back on programOption for names it
 * does not know. The readers of values move the shared index forward, and the first argument that
 * fails stops the loop through line.error. Checks that involve several options wait until all
 * arguments are read, so their order does not matter.
 */
#include "platform/scrnsave/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// The one way numbers are written on the command line: decimal digits, in a number with a
// fraction with at most one point among them. No sign, exponent, 0x or space, so that "+5",
// "1e2" and "0x20" are refused by every option alike.
bool isDecimal(const char* text, bool fraction) {
    if (text == nullptr)
        return false;
    int digits = 0;
    int points = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (std::isdigit(static_cast<unsigned char>(*p)))
            ++digits;
        else if (*p == '.' && fraction && points == 0)
            ++points;
        else
            return false;
    }
    // A lone "." has no digit and is refused, while "5." and ".5" pass as fractions.
    return digits > 0;
}

// Writes value only on success, so a default already stored there survives a bad argument. The
// upper limit also keeps the cast to int from losing anything.
bool parseCount(const char* text, int& value) {
    if (!isDecimal(text, false))
        return false;
    // strtol reports overflow through errno but does not clear it on success, so an older error
    // would otherwise be taken for this one.
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < 1 || parsed > 100000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Splits at the first x of either case: "640X480" gives 640 and 480, while "1x2x3" fails because
// parseCount is handed "2x3". Both results are written together or not at all.
bool parseSize(const char* text, int& width, int& height) {
    if (text == nullptr)
        return false;
    const char* cross = std::strpbrk(text, "xX");
    if (cross == nullptr)
        return false;
    std::string w(text, cross);
    int parsedWidth = 0;
    int parsedHeight = 0;
    if (!parseCount(w.c_str(), parsedWidth) || !parseCount(cross + 1, parsedHeight))
        return false;
    // Large enough for any screen, small enough that a frame fits in memory.
    if (parsedWidth > 8192 || parsedHeight > 8192)
        return false;
    width = parsedWidth;
    height = parsedHeight;
    return true;
}

std::string lower(const char* text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// A number written as isDecimal says, and finite.
bool parseNumber(const char* text, bool whole, double& value) {
    // A whole number may not even have a point, so "5.0" is refused where wholeNumber is set.
    if (!isDecimal(text, !whole))
        return false;
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(text, &end);
    if (errno == ERANGE || *end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string range(const ScreenSaverOption& option) {
    return std::string(option.wholeNumber ? "a whole number" : "a number") + " from " +
           numberText(option.low) + " to " + numberText(option.high);
}

// One object serves one parse, as its flags and its result are not reset. It borrows argv and the
// option table, which must stay valid while run works.
class Parser {
public:
    Parser(int argc, const char* const* argv, const ScreenSaverOption* options, int optionCount)
        : argc(argc), argv(argv), options(options), optionCount(optionCount) {}

    CommandLine run(const char* xscreensaverWindow) {
        // argument() may advance index itself when an option takes a value, so the loop goes on
        // after that value.
        for (index = 1; index < argc && line.error.empty(); ++index)
            argument(argv[index]);
        if (!line.error.empty())
            return line;
        // Checked after the loop, so that --frames may stand before --record as well as after it.
        if (!recordOption.empty() && line.mode != SaverMode::Record)
            return fail(recordOption + " needs --record DIR");
        // Equal numbers pass: --frames 20 --every 20 is accepted, --frames 10 --every 20 is not.
        if (line.mode == SaverMode::Record && line.every > line.frames)
            return fail("--every " + std::to_string(line.every) +
                        (everyGiven ? "" : " (the default)") + " is more than --frames " +
                        std::to_string(line.frames) + (framesGiven ? "" : " (the default)") +
                        ": no frame would be written");
        // Help and version replace whatever mode was set, but come after the error checks, so a
        // bad argument is still reported. Help wins when both are given.
        if (help || version) {
            line.mode = help ? SaverMode::Help : SaverMode::Version;
            return line;
        }
        if (windowIdSeen) {
            // A window named on the command line wins over --root and the variable.
            line.rootWindow = false;
            return line;
        }
        // xscreensaver names the window to draw in through the environment, and starts its
        // programs with --root (in its own window and in its settings program's preview). Only
        // --root reads it, as in xscreensaver's own programs: no argument is the dialog here
        // as on Windows.
        bool fromHost = xscreensaverWindow != nullptr && *xscreensaverWindow != '\0';
        // Without the variable, --root leaves rootWindow set and the mode as hostWindowMode chose
        // it.
        if (fromHost && line.rootWindow) {
            if (!parseWindowHandle(xscreensaverWindow, line.window))
                return fail(std::string("bad window id in XSCREENSAVER_WINDOW: '") +
                            xscreensaverWindow + "'");
            line.mode = SaverMode::Preview;
            line.rootWindow = false;
        }
        return line;
    }

private:
    // A non-empty line.error is what ends the loop in run. A second failure within the same
    // argument replaces the first message.
    CommandLine fail(const std::string& message) {
        line.error = message;
        return line;
    }

    // Naming the same mode twice is refused too, as in "--window --window"; hostWindowMode makes
    // the one exception.
    void setMode(SaverMode mode, const char* arg) {
        if (modeSeen) {
            fail(std::string("more than one mode given ('") + arg + "')");
            return;
        }
        modeSeen = true;
        line.mode = mode;
    }

    // --root and --window-id name the same mode, and may come together.
    void hostWindowMode(const char* arg) {
        // "--root --window-id 5" calls setMode once and passes. In "/p 5 --root" the mode came
        // from elsewhere, so setMode reports the conflict.
        if (!hostPreview)
            setMode(SaverMode::Preview, arg);
        hostPreview = true;
    }

    // Takes the next argument whatever it looks like: "--folder --root" makes "--root" the folder.
    // On null the error is already recorded, and callers just skip the value.
    const char* next(const char* option) {
        if (index + 1 >= argc) {
            fail(std::string(option) + " needs a value");
            return nullptr;
        }
        return argv[++index];
    }

    // An option's value that may not be empty, stored in target; what names what it needs.
    void nonEmptyValue(const char* option, const char* what, std::string& target) {
        const char* value = next(option);
        if (value != nullptr && *value == '\0')
            fail(std::string(option) + " needs " + what);
        else if (value != nullptr)
            target = value;
    }

    void handleFor(const char* arg, const char* text, unsigned long& handle) {
        if (!parseWindowHandle(text, handle))
            fail(std::string("bad window handle '") + text + "' for " + arg);
    }

    // Returns whether the name is in the table, not whether its value was good: a bad value gives
    // true with the error set, so that argument() does not report the option as unknown. Names
    // arrive in lower case, so an entry with capitals would not match.
    bool programOption(const std::string& name, const char* arg) {
        for (int i = 0; i < optionCount; ++i) {
            const ScreenSaverOption& option = options[i];
            if (name != option.name)
                continue;
            if (!option.takesValue) {
                // Options are recorded by their position in the table, in the order given and once
                // for each use; 0.0 fills the place of a value.
                line.options.emplace_back(i, 0.0);
                return true;
            }
            const char* text = next(arg);
            if (text == nullptr)
                return true;
            double value = 0.0;
            // Both limits are themselves allowed.
            bool ok = parseNumber(text, option.wholeNumber, value) && value >= option.low &&
                      value <= option.high;
            if (!ok) {
                fail(std::string(arg) + " takes " + range(option) + ", not '" + text + "'");
                return true;
            }
            line.options.emplace_back(i, value);
            return true;
        }
        return false;
    }

    // The options of Linux hosts and of this library, given with one dash or two.
    bool namedOption(const std::string& name, const char* arg) {
        // Built-in names are tested first, so an entry of the same name in the program's table is
        // not reached.
        if (name == "help") {
            help = true;
        } else if (name == "version") {
            version = true;
        } else if (name == "fps") {
            line.showFps = true;
        } else if (name == "window") {
            setMode(SaverMode::Window, arg);
        } else if (name == "root") {
            hostWindowMode(arg);
            line.rootWindow = true;
        } else if (name == "window-id") {
            if (windowIdSeen) {
                fail(std::string("more than one window id given ('") + arg + "')");
                return true;
            }
            windowIdSeen = true;
            hostWindowMode(arg);
            const char* value = next(arg);
            if (value != nullptr)
                handleFor(arg, value, line.window);
        } else if (name == "folder") {
            nonEmptyValue(arg, "a folder", line.folder);
        } else if (name == "display") {
            nonEmptyValue(arg, "the name of a display backend", line.display);
        } else if (name == "record") {
            setMode(SaverMode::Record, arg);
            nonEmptyValue(arg, "a directory", line.recordDir);
        } else if (name == "frames" || name == "every") {
            // Remembered for run, which names the last such option when --record is absent.
            recordOption = "--" + name;
            const char* value = next(arg);
            int& target = name == "frames" ? line.frames : line.every;
            (name == "frames" ? framesGiven : everyGiven) = true;
            if (value != nullptr && !parseCount(value, target))
                fail(recordOption + " needs a whole number of at least 1, not '" + value + "'");
        } else if (name == "size") {
            recordOption = "--size";
            const char* value = next(arg);
            if (value != nullptr && !parseSize(value, line.width, line.height))
                fail(std::string("--size needs WIDTHxHEIGHT up to 8192x8192, not '") + value + "'");
        } else {
            return programOption(name, arg);
        }
        return true;
    }

    void unknown(const char* arg) { fail(std::string("unknown argument '") + arg + "'"); }

    // The Windows forms, read as the Windows build reads them.
    void windowsOption(const char* arg) {
        WindowsMode form;
        // Passing the parser's own index lets a handle in the next argument be used up here, not
        // read again as an argument.
        std::string error = readWindowsMode(argc, argv, index, form);
        if (!error.empty()) {
            fail(error);
            return;
        }
        switch (form.kind) {
        case WindowsMode::Configure:
            setMode(SaverMode::Configure, arg);
            // For the dialog the handle is its owner, so it goes to parent, apart from the window
            // a preview draws in.
            line.parent = form.window;
            break;
        case WindowsMode::FullScreen:
            setMode(SaverMode::FullScreen, arg);
            break;
        case WindowsMode::Preview:
            setMode(SaverMode::Preview, arg);
            line.window = form.window;
            break;
        case WindowsMode::PasswordChange:
            setMode(SaverMode::PasswordChange, arg);
            break;
        }
    }

    // "-s" and "-p:5" go straight to the Windows forms, so a one-letter program option needs two
    // dashes. "-root" is found by namedOption, and a longer name it does not know ends in
    // windowsOption, which refuses it.
    void argument(const char* arg) {
        if (std::strncmp(arg, "--", 2) == 0) {
            if (!namedOption(lower(arg + 2), arg))
                unknown(arg);
        } else if (arg[0] == '-') {
            // One dash: a host's option when the name is one, else a Windows letter.
            if (arg[1] == '\0' || arg[2] == '\0' || arg[2] == ':' ||
                !namedOption(lower(arg + 1), arg))
                windowsOption(arg);
        } else if (arg[0] == '/') {
            windowsOption(arg);
        } else {
            unknown(arg);
        }
    }

    int argc;
    const char* const* argv;
    const ScreenSaverOption* options;
    int optionCount;
    int index = 1;
    CommandLine line;
    bool modeSeen = false;
    bool hostPreview = false; // the mode came from --root or --window-id
    bool windowIdSeen = false;
    bool help = false;
    bool version = false;
    std::string recordOption;
    // These two flags affect just the wording of run's message, which marks a number the user did
    // not give as the default.
    bool framesGiven = false;
    bool everyGiven = false;
};
} // namespace

// The result refers to options by index, so the caller must look them up in the same table, in the
// same order.
CommandLine parseCommandLine(int argc, const char* const* argv, const char* xscreensaverWindow,
                             const ScreenSaverOption* options, int optionCount) {
    return Parser(argc, argv, options, optionCount).run(xscreensaverWindow);
}
