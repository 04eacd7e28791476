/*
 * Counts the different colours in a rectangle of the captured screen, clipped to the screen's
 * edges, and looks up single pixels. Pixels lie row by row: at width 100, (3, 2) is index 203.
 */
#include "tests/platform/display/Screenshot.h"

#include <algorithm>
#include <set>

#include "tests/support/XwdScreenshot.h"

bool Screenshot::take() {
    return takeXwdScreenshot(w, h, pixels);
}

int Screenshot::distinctColours(int x, int y, int width, int height) const {
    std::set<std::uint32_t> seen;
    for (int row = std::max(0, y); row < std::min(h, y + height); ++row) {
        for (int column = std::max(0, x); column < std::min(w, x + width); ++column)
            seen.insert(pixels[static_cast<std::size_t>(row) * w + column]);
    }
    return static_cast<int>(seen.size());
}

std::uint32_t Screenshot::pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * w + x];
}
