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

unsigned long ForeignWindow::root() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    unsigned long id = DefaultRootWindow(display);
    XCloseDisplay(display);
    return id;
}
