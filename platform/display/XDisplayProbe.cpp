#include "platform/display/XDisplayProbe.h"

#include <X11/Xlib.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The screen number of a display name (":1.2" names screen 2), or -1 when it names none.
int screenNumber(const std::string& name) {
    std::size_t colon = name.rfind(':');
    std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || dot == std::string::npos)
        return -1;
    const char* digits = name.c_str() + dot + 1;
    char* end = nullptr;
    long number = std::strtol(digits, &end, 10);
    if (end == digits || *end != '\0' || number < 0 || number > 65535)
        return -1;
    return static_cast<int>(number);
}

// A screen number that the server does not have: Xlib opens no connection then, and says no more
// than that it failed. The same name without the screen tells.
std::string missingScreen(const std::string& name) {
    int screen = screenNumber(name);
    if (screen < 0)
        return {};
    std::string server = name.substr(0, name.find('.', name.rfind(':')));
    Display* display = XOpenDisplay(server.c_str());
    if (display == nullptr)
        return {};
    int count = ScreenCount(display);
    XCloseDisplay(display);
    if (screen < count)
        return {};
    std::string last = server + "." + std::to_string(count - 1);
    return "display '" + name + "' names screen " + std::to_string(screen) +
           ", which the X server of '" + server + "' does not have (" +
           (count == 1 ? "its one screen is " + last
                       : "its screens are " + server + ".0 to " + last) +
           ")";
}

const char* visualClassName(int visualClass) {
    switch (visualClass) {
    case StaticGray:
        return "StaticGray";
    case GrayScale:
        return "GrayScale";
    case StaticColor:
        return "StaticColor";
    case PseudoColor:
        return "PseudoColor";
    case TrueColor:
        return "TrueColor";
    case DirectColor:
        return "DirectColor";
    default:
        return "an unknown visual class";
    }
}

// The display number of a local display name (":1", ":1.0", "unix:1"), or -1.
int localDisplayNumber(const std::string& name) {
    std::size_t colon = name.rfind(':');
    if (colon == std::string::npos)
        return -1;
    std::string host = name.substr(0, colon);
    if (!host.empty() && host != "unix")
        return -1;
    const char* digits = name.c_str() + colon + 1;
    char* end = nullptr;
    long number = std::strtol(digits, &end, 10);
    if (end == digits || (*end != '\0' && *end != '.') || number < 0 || number > 65535)
        return -1;
    return static_cast<int>(number);
}

// Connects to the server's socket as the X library does: first the abstract name, then the
// file. 0 when either connection opens, else the error of the file's.
int socketError(int number) {
    std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    int error = 0;
    for (bool abstract : {true, false}) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return errno;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.c_str(), path.size());
        auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        int result = connect(fd, reinterpret_cast<sockaddr*>(&address), length);
        error = result == 0 ? 0 : errno;
        close(fd);
        if (result == 0)
            return 0;
    }
    return error;
}

} // namespace

std::string XDisplayProbe::whyUnusable() {
    const char* variable = std::getenv("DISPLAY");
    if (variable == nullptr || *variable == '\0')
        return "DISPLAY is not set";
    std::string name = variable;
    Display* display = XOpenDisplay(variable);
    if (display != nullptr) {
        // An X server refuses connections for a moment while it resets, which it does when its
        // last client leaves.
        XCloseDisplay(display);
        return "the X display '" + name +
               "' did not take the first connection but takes one now (was it resetting?)";
    }
    std::string noScreen = missingScreen(name);
    if (!noScreen.empty())
        return noScreen;
    int number = localDisplayNumber(name);
    if (number < 0)
        return "cannot open the X display '" + name + "'";
    int error = socketError(number);
    if (error != 0)
        return "no X server answers on display '" + name + "' (" + std::strerror(error) + ")";
    // The server took the connection and then refused it.
    return "the X server of display '" + name +
           "' refused the connection (its authorization, XAUTHORITY, or its limit of clients)";
}

std::string XDisplayProbe::whyUndrawable() {
    const char* variable = std::getenv("DISPLAY");
    std::string name = variable != nullptr ? variable : "";
    Display* display = XOpenDisplay(variable);
    if (display == nullptr)
        return "the screen of display '" + name + "' cannot be drawn on";
    int depth = DefaultDepth(display, DefaultScreen(display));
    int visualClass = DefaultVisual(display, DefaultScreen(display))->c_class;
    XCloseDisplay(display);
    return "the screen of display '" + name + "' has depth " + std::to_string(depth) + ", " +
           visualClassName(visualClass) +
           ", which cannot be drawn on: run the X server at depth 16 or 24";
}
