#pragma once
// A text as a backend renders it for the shared dialog painter: how much each pixel is covered
// by the glyphs, 0 (not at all) to 255 (fully), width x height, rows width apart.

#include <cstdint>
#include <vector>

struct TextImage {
    std::vector<std::uint8_t> coverage;
    int width = 0;
    int height = 0;
};
