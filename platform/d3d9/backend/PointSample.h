#pragma once

#include <cstdint>

namespace d3d9sw {

// A point after projection as the band that draws it keeps it: the pixel it covers (its row
// counted from the band's top), its depth and colour, in 8 bytes.
struct PointSample {
    std::uint32_t columnDepth; // column | depth << 16
    std::uint32_t colorRow;    // 0x00RRGGBB | row in the band << 24

    int column() const { return int(columnDepth & 0xFFFFu); }
    std::uint16_t depth() const { return std::uint16_t(columnDepth >> 16); }
    std::uint32_t color() const { return colorRow & 0xFFFFFFu; }
    int row() const { return int(colorRow >> 24); }
};

// The band of rows a point lies in is kept beside its sample in 16 bits (a target is at most
// 16384 rows, 1024 bands); a point that is dropped has this band, which no target has.
constexpr std::uint16_t kNoBand = 0xFFFF;

} // namespace d3d9sw
