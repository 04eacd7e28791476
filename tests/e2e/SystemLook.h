#pragma once
// What a picture of the saver shows, counted in a rectangle of it: green light at its centre,
// where the star is, and lit pixels of the planets' colours around it.

#include <string>

#include "tests/e2e/Picture.h"

struct SystemLook {
    int starPixels = 0;     // bright ones within the central square, green not below red or blue
    int litAround = 0;      // lit ones outside it
    int bluishAround = 0;   // of the planets with blue light: blue well above green
    int greenishAround = 0; // of the planets without: green well above blue

    std::string describe() const;
};

// The central square is a twentieth of the rectangle's width on each side of its centre.
SystemLook lookAtSystem(const Picture& picture, int left, int top, int width, int height);
