#pragma once
// A picture of 0x00RRGGBB pixels: a frame the saver wrote as PNG, or the whole X screen taken
// with xwd.

#include <cstdint>
#include <string>
#include <vector>

class Picture {
public:
    // False when the file cannot be read as PNG.
    bool readPng(const std::string& path);
    // False when xwd could not be run or its output was not understood.
    bool takeScreenshot();

    int width() const { return w; }
    int height() const { return h; }
    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                      static_cast<std::size_t>(x)];
    }

private:
    std::vector<std::uint32_t> pixels;
    int w = 0;
    int h = 0;
};
