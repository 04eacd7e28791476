/*
 * Answers each question over a short-lived X connection of its own, closed before returning. The
 * queries that take an id swap in a handler that only sets a flag, because Xlib's default one ends
 * the process on a bad window. Flag and handler are process-wide, so these calls must not overlap
 * on different threads.
 */
#include "platform/display/ForeignWindow.h"

#include <X11/Xlib.h>

namespace {
bool failed = false;

int recordError(Display*, XErrorEvent*) {
    failed = true;
    return 0;
}
} // namespace

bool ForeignWindow::canDrawIn(unsigned long id, std::string& why) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        why = "cannot open the X display";
        return false;
    }
    failed = false;
    XErrorHandler previous = XSetErrorHandler(recordError);
    XWindowAttributes attributes{};
    Status status = XGetWindowAttributes(display, static_cast<Window>(id), &attributes);
    // Waits until the server has handled every request, so that an error still reaches recordError
    // before the previous handler returns.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    if (status == 0 || failed) {
        why = "no such window";
        return false;
    }
    // An InputOnly window takes input but has no pixels: nothing drawn in it would ever show.
    if (attributes.c_class == InputOnly) {
        why = "an InputOnly window, which cannot be drawn in";
        return false;
    }
    return true;
}

// On screen 0, a window at (1920, 0) gives 1920 and one at (0, 1080) gives 1080 * 40503 =
// 43743240. Negative coordinates wrap as unsigned values.
unsigned int ForeignWindow::screenNumber(unsigned long id) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    failed = false;
    XErrorHandler previous = XSetErrorHandler(recordError);
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = 0;
    bool known = XGetWindowAttributes(display, static_cast<Window>(id), &attributes) != 0 &&
                 XTranslateCoordinates(display, static_cast<Window>(id), attributes.root, 0, 0, &x,
                                       &y, &child) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    // Read before the connection closes, because attributes.screen points into memory that
    // XCloseDisplay frees.
    const int screen = known && !failed ? XScreenNumberOfScreen(attributes.screen) : 0;
    XCloseDisplay(display);
    if (!known || failed)
        return 0;
    // Odd multipliers spread screens and places apart; the first screen's top left stays 0.
    return static_cast<unsigned int>(x) + static_cast<unsigned int>(y) * 40503u +
           static_cast<unsigned int>(screen) * 2654435761u;
}

unsigned long ForeignWindow::root() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    unsigned long id = DefaultRootWindow(display);
    XCloseDisplay(display);
    return id;
}
