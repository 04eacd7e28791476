#pragma once
// What a band of rows of a plane holds since its last clear: the cleared value everywhere but
// in the columns that draws may have written. A whole-plane clear then refills
// only those columns: a saver's frame is mostly the black it was cleared to, and refilling all
// of a 1280 x 1024 back buffer and depth plane every frame was the largest single cost of a
// frame of the default scene. Only the job of a band reads or writes its entry.

#include <cstdint>

namespace d3d9sw {

// Rows per band, as a shift: bands of 16 rows.
constexpr int kBandShift = 4;

// The columns of a band are cut into 32 tiles; a set bit of `tiles` is a tile that draws may
// have written since the clear.
struct DirtyBand {
    bool known = false; // false: the band may hold anything
    std::uint32_t value = 0;
    std::uint32_t tiles = 0;

    // Tiles of 2^shift columns, at least 16, at most 32 of them covering the width: a shift,
    // not a division, finds a column's tile.
    static int tileShift(int width) {
        int shift = 4;
        while (((width + (1 << shift) - 1) >> shift) > 32) {
            ++shift;
        }
        return shift;
    }
    // The tiles over columns [from, to).
    static std::uint32_t tilesOver(int from, int to, int tileShift) {
        if (from >= to) {
            return 0;
        }
        const int first = from >> tileShift;
        const int last = (to - 1) >> tileShift;
        const std::uint32_t upToLast = last >= 31 ? ~0u : (2u << last) - 1;
        return upToLast & ~((1u << first) - 1);
    }
};

} // namespace d3d9sw
