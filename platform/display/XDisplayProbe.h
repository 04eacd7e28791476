#pragma once
// Why the X display named by DISPLAY cannot be used, in words a user can act on. Asked when SDL
// came up without a real display, so that a run that ends says what went wrong with X instead
// of running on into an invisible window.

#include <string>

class XDisplayProbe {
public:
    static std::string whyUnusable();
};
