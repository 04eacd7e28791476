/*
 * Turns screen saver switches into a WindowsMode and reports faults as text, an empty string
 * meaning success. parseWindowsCommandLine walks the arguments and hands each to readWindowsMode,
 * which may move the shared index onto a handle it took, so that the loop steps past it. Handles
 * in every form go through parseWindowHandle.
 */
#include "platform/saver/WindowsMode.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {
std::string unknown(const char* arg) {
    return std::string("unknown argument '") + arg + "'";
}

std::string badHandle(const char* arg, const char* text) {
    return std::string("bad window handle '") + text + "' for " + arg;
}
} // namespace

std::string readWindowsMode(int argc, const char* const* argv, int& index, WindowsMode& mode) {
    const char* arg = argv[index];
    if ((arg[0] != '/' && arg[0] != '-') || arg[1] == '\0')
        return unknown(arg);
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
    const char* rest = arg + 2;
    if (*rest != '\0' && *rest != ':')
        return unknown(arg);
    // Null means there was no colon. "/p:" gives an empty string instead, which parseWindowHandle
    // refuses, so the next argument is not tried.
    const char* attached = *rest == ':' ? rest + 1 : nullptr;
    mode = WindowsMode{};
    switch (letter) {
    case 'c':
        mode.kind = WindowsMode::Configure;
        if (attached != nullptr && !parseWindowHandle(attached, mode.window))
            return badHandle(arg, attached);
        return "";
    case 's':
        mode.kind = WindowsMode::FullScreen;
        return attached == nullptr ? "" : unknown(arg);
    case 'p':
    case 'l': {
        mode.kind = WindowsMode::Preview;
        const char* handle = attached;
        if (handle == nullptr) {
            if (index + 1 >= argc)
                return std::string(arg) + " needs a value";
            handle = argv[++index];
        }
        return parseWindowHandle(handle, mode.window) ? "" : badHandle(arg, handle);
    }
    case 'a': {
        mode.kind = WindowsMode::PasswordChange;
        // The handle that may follow is not needed for doing nothing.
        unsigned long ignored = 0;
        // The next argument is taken just when it reads as a handle: "/a 123" uses up both, while
        // in "/a /s" the "/s" stays for the caller's loop, which refuses it as a second mode.
        if (attached == nullptr && index + 1 < argc && parseWindowHandle(argv[index + 1], ignored))
            ++index;
        return "";
    }
    default:
        return unknown(arg);
    }
}

std::string parseWindowsCommandLine(int argc, const char* const* argv, WindowsMode& mode) {
    mode = WindowsMode{};
    bool seen = false;
    for (int index = 1; index < argc; ++index) {
        const char* arg = argv[index];
        WindowsMode read;
        std::string error = readWindowsMode(argc, argv, index, read);
        if (!error.empty())
            return error;
        if (seen)
            return std::string("more than one mode given ('") + arg + "')";
        seen = true;
        mode = read;
    }
    return "";
}

bool parseWindowHandle(const char* text, unsigned long& handle) {
    if (text == nullptr || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    if (*digits == '\0')
        return false;
    for (const char* p = digits; *p != '\0'; ++p) {
        // strtoull alone would also accept a sign, leading blanks or a second "0x" after the one
        // skipped above, so each character is checked first.
        if (hex ? !std::isxdigit(static_cast<unsigned char>(*p))
                : !std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(digits, &end, hex ? 16 : 10);
    // 0xFFFFFFFF passes and 0x100000000 does not. On failure handle keeps its old value.
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFull)
        return false;
    handle = static_cast<unsigned long>(value);
    return true;
}
