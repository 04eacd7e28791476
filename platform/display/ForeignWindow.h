#pragma once
// Checks on X11 windows that belong to someone else: whether an id names a window that can be
// drawn in, which window is the screen's root, and which screen a window is on. Asked before the
// SDL display draws in such a window, so a bad id from the command line gets an error, not a
// crash of the X connection.

#include <string>

class ForeignWindow {
public:
    // False, with the reason, when the display cannot be reached or the id is no window that
    // can be drawn in (none at all, a pixmap, an InputOnly window).
    static bool canDrawIn(unsigned long id, std::string& why);
    static unsigned long root();
    // 0 for a window at the top left of the X display's first screen, as that screen's root
    // window or a host's full-screen window on it; a different number for each other X screen
    // and each other place on one. A host's saver window covers its screen or monitor, so its
    // place tells apart the monitors of one X screen. 0 too when the window cannot be asked.
    static unsigned int screenNumber(unsigned long id);
};
