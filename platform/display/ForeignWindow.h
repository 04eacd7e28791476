#pragma once
// Checks on X11 windows that belong to someone else: whether an id names a window that can be
// drawn in, and which window is the screen's root. Asked before the SDL display draws in such a
// window, so a bad id from the command line gets an error, not a crash of the X connection.

#include <string>

class ForeignWindow {
public:
    // False, with the reason, when the display cannot be reached or the id is no window that
    // can be drawn in (none at all, a pixmap, an InputOnly window).
    static bool canDrawIn(unsigned long id, std::string& why);
    static unsigned long root();
};
