#pragma once
// Why the X display named by DISPLAY cannot be used, in words a user can act on. Asked when SDL
// came up without a real display, or on a screen it cannot draw on, so that a run that ends says
// what went wrong with X instead of running on into an invisible or blank window.

#include <string>

class XDisplayProbe {
public:
    static std::string whyUnusable();
    // Why the screen SDL opened cannot take the saver's pixels (its depth and visual), asked when
    // SDL has no pixel format for it.
    static std::string whyUndrawable();
};
