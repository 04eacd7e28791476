#pragma once

#include <cstdint>

namespace d3d9sw {

// A point after projection as the band that draws it keeps it: the pixel it covers (its row
// counted from the band's top), its depth and colour, in 8 bytes, so that sorting a job's
// points into bands moves one word each.
struct PointSample {
    std::uint32_t columnDepth; // column | depth << 16
    std::uint32_t colorRow;    // 0x00RRGGBB | row in the band << 24

    int column() const { return int(columnDepth & 0xFFFFu); }
    std::uint16_t depth() const { return std::uint16_t(columnDepth >> 16); }
    std::uint32_t color() const { return colorRow & 0xFFFFFFu; }
    int row() const { return int(colorRow >> 24); }
};

} // namespace d3d9sw
