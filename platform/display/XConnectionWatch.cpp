#include "platform/display/XConnectionWatch.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

bool windowGone = false;
XErrorHandler outerErrorHandler = nullptr;
char lostLine[160] = "lost the connection to the X server\n";
std::size_t lostLength = std::strlen(lostLine);

int onXError(Display* display, XErrorEvent* event) {
    if (event->error_code == BadWindow || event->error_code == BadDrawable ||
        event->error_code == BadMatch) {
        windowGone = true;
        return 0;
    }
    // Letting go of a window that someone else destroyed frees its drawing context too late.
    if (event->error_code == BadGC) {
        return 0;
    }
    return outerErrorHandler != nullptr ? outerErrorHandler(display, event) : 0;
}

[[noreturn]] int onConnectionLost(Display*) {
    // Only what is safe here: the connection is dead and Xlib may hold its locks.
    ssize_t ignored = write(STDERR_FILENO, lostLine, lostLength);
    (void)ignored;
    _exit(1);
}

} // namespace

void XConnectionWatch::install() {
    // The line is made now, as the handler may not allocate or format.
    const char* name = program_invocation_short_name;
    const char* tail = ": lost the connection to the X server\n";
    const std::size_t room = sizeof lostLine - 1 - std::strlen(tail);
    const std::size_t length = std::min(std::strlen(name), room);
    std::memcpy(lostLine, name, length);
    std::memcpy(lostLine + length, tail, std::strlen(tail) + 1);
    lostLength = std::strlen(lostLine);

    XErrorHandler previous = XSetErrorHandler(onXError);
    if (previous != onXError) {
        outerErrorHandler = previous;
    }
    XSetIOErrorHandler(onConnectionLost);
    // A write to a server that has gone raises SIGPIPE, which would end the process there and
    // then, without the line: ignored, the write fails and Xlib calls the handler above.
    std::signal(SIGPIPE, SIG_IGN);
}

bool XConnectionWatch::takeWindowGone() {
    const bool gone = windowGone;
    windowGone = false;
    return gone;
}

void XConnectionWatch::drain(Display* display) {
    if (display == nullptr) {
        return;
    }
    XErrorHandler outer = XSetErrorHandler(onXError);
    XSync(display, False);
    XSetErrorHandler(outer);
}
