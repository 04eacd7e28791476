#include "platform/scrnsave/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
bool parseCount(const char* text, int& value) {
    if (text == nullptr || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < 1 || parsed > 100000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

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

class Parser {
public:
    Parser(int argc, const char* const* argv) : argc(argc), argv(argv) {}

    CommandLine run(const char* xscreensaverWindow) {
        for (index = 1; index < argc && line.error.empty(); ++index)
            argument(argv[index]);
        if (!line.error.empty())
            return line;
        if (!recordOption.empty() && line.mode != SaverMode::Record)
            return fail(recordOption + " needs --record DIR");
        if (help) {
            line.mode = SaverMode::Help;
            return line;
        }
        bool fromHost = xscreensaverWindow != nullptr && *xscreensaverWindow != '\0';
        if (fromHost && (!modeSeen || (line.mode == SaverMode::Preview && line.rootWindow))) {
            // xscreensaver names the window to draw in through the environment.
            if (!parseWindowHandle(xscreensaverWindow, line.window))
                return fail(std::string("bad window id in XSCREENSAVER_WINDOW: '") +
                            xscreensaverWindow + "'");
            line.mode = SaverMode::Preview;
            line.rootWindow = false;
        }
        return line;
    }

private:
    CommandLine fail(const std::string& message) {
        line.error = message;
        return line;
    }

    void setMode(SaverMode mode, const char* arg) {
        if (modeSeen) {
            fail(std::string("more than one mode given ('") + arg + "')");
            return;
        }
        modeSeen = true;
        line.mode = mode;
    }

    const char* next(const char* option) {
        if (index + 1 >= argc) {
            fail(std::string(option) + " needs a value");
            return nullptr;
        }
        return argv[++index];
    }

    void handleFor(const char* arg, const char* text, unsigned long& handle) {
        if (!parseWindowHandle(text, handle))
            fail(std::string("bad window handle '") + text + "' for " + arg);
    }

    void longOption(const char* arg) {
        std::string name = arg;
        if (name == "--help") {
            help = true;
        } else if (name == "--window") {
            setMode(SaverMode::Window, arg);
        } else if (name == "--record") {
            setMode(SaverMode::Record, arg);
            const char* dir = next(arg);
            if (dir != nullptr && *dir == '\0')
                fail("--record needs a directory");
            else if (dir != nullptr)
                line.recordDir = dir;
        } else if (name == "--frames" || name == "--every") {
            recordOption = name;
            const char* value = next(arg);
            int& target = name == "--frames" ? line.frames : line.every;
            if (value != nullptr && !parseCount(value, target))
                fail(name + " needs a whole number of at least 1, not '" + value + "'");
        } else if (name == "--size") {
            recordOption = name;
            const char* value = next(arg);
            if (value != nullptr && !parseSize(value, line.width, line.height))
                fail(std::string("--size needs WIDTHxHEIGHT up to 8192x8192, not '") + value + "'");
        } else {
            unknown(arg);
        }
    }

    void unknown(const char* arg) { fail(std::string("unknown argument '") + arg + "'"); }

    void shortOption(const char* arg) {
        std::string name = lower(arg + 1);
        if (name == "root") {
            setMode(SaverMode::Preview, arg);
            line.rootWindow = true;
            return;
        }
        if (name == "window-id") {
            setMode(SaverMode::Preview, arg);
            const char* value = next(arg);
            if (value != nullptr)
                handleFor(arg, value, line.window);
            return;
        }
        if (name.empty()) {
            unknown(arg);
            return;
        }
        char letter = name[0];
        std::string rest = name.substr(1);
        if (!rest.empty() && rest[0] != ':') {
            unknown(arg);
            return;
        }
        const char* attached = rest.empty() ? nullptr : arg + 2 + 1;
        switch (letter) {
        case 'c':
            setMode(SaverMode::Configure, arg);
            if (attached != nullptr)
                handleFor(arg, attached, line.parent);
            break;
        case 's':
            setMode(SaverMode::FullScreen, arg);
            if (attached != nullptr)
                unknown(arg);
            break;
        case 'p':
        case 'l': {
            setMode(SaverMode::Preview, arg);
            const char* value = attached != nullptr ? attached : next(arg);
            if (value != nullptr)
                handleFor(arg, value, line.window);
            break;
        }
        case 'a': {
            setMode(SaverMode::PasswordChange, arg);
            // The handle that may follow is not needed for doing nothing.
            unsigned long ignored = 0;
            if (attached == nullptr && index + 1 < argc &&
                parseWindowHandle(argv[index + 1], ignored))
                ++index;
            break;
        }
        default:
            unknown(arg);
        }
    }

    void argument(const char* arg) {
        if (std::strncmp(arg, "--", 2) == 0)
            longOption(arg);
        else if (arg[0] == '-' || arg[0] == '/')
            shortOption(arg);
        else
            unknown(arg);
    }

    int argc;
    const char* const* argv;
    int index = 1;
    CommandLine line;
    bool modeSeen = false;
    bool help = false;
    std::string recordOption;
};
} // namespace

bool parseWindowHandle(const char* text, unsigned long& handle) {
    if (text == nullptr || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    if (*digits == '\0')
        return false;
    for (const char* p = digits; *p != '\0'; ++p) {
        if (hex ? !std::isxdigit(static_cast<unsigned char>(*p))
                : !std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(digits, &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFull)
        return false;
    handle = static_cast<unsigned long>(value);
    return true;
}

CommandLine parseCommandLine(int argc, const char* const* argv, const char* xscreensaverWindow) {
    return Parser(argc, argv).run(xscreensaverWindow);
}
