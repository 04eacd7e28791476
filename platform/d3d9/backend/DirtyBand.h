#pragma once
// What a band of rows of a plane holds since its last clear: the cleared value everywhere but
// in the columns [first, end) that draws may have written. A whole-plane clear then refills
// only those columns: a saver's frame is mostly the black it was cleared to, and refilling all
// of a 1280 x 1024 back buffer and depth plane every frame was the largest single cost of a
// frame of the default scene. Only the job of a band reads or writes its entry.

#include <cstdint>

namespace d3d9sw {

// Rows per band, as a shift: bands of 16 rows.
constexpr int kBandShift = 4;

struct DirtyBand {
    bool known = false; // false: the band may hold anything
    std::uint32_t value = 0;
    std::uint16_t first = 0;
    std::uint16_t end = 0; // first >= end: nothing but the value

    void include(int from, int to) {
        if (from >= to) {
            return;
        }
        if (first >= end) {
            first = std::uint16_t(from);
            end = std::uint16_t(to);
            return;
        }
        first = from < first ? std::uint16_t(from) : first;
        end = to > end ? std::uint16_t(to) : end;
    }
};

} // namespace d3d9sw
