#pragma once
// A picture of the whole X screen, taken with xwd, to check what a window shows.

#include <cstdint>
#include <string>
#include <vector>

class Screenshot {
public:
    // False when xwd could not be run or its output was not understood.
    bool take();
    // How many different colours the rectangle holds: 1 for a blank area.
    int distinctColours(int x, int y, int w, int h) const;
    std::uint32_t pixel(int x, int y) const;
    int width() const { return w; }
    int height() const { return h; }

private:
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
};
