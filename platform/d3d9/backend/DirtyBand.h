#pragma once
// What a band of rows of a plane holds since its last clear: the cleared value everywhere but
// in the columns that draws may have written. A whole-plane clear then refills
// only those columns: a saver's frame is mostly the black it was cleared to, and refilling all
// of a 1280 x 1024 back buffer and depth plane every frame was the largest single cost of a
// frame of the default scene. Only the job of a band reads or writes its entry.

#include <algorithm>
#include <cstdint>

namespace d3d9sw {

// Rows per band, as a shift: bands of 16 rows.
constexpr int kBandShift = 4;

// The columns of a band are cut into at most 64 tiles; a set bit of `tiles` is a tile that
// draws may have written since the clear. The narrower the tiles, the less a clear refills and
// Present copies around what was drawn: on a 1280-wide frame of the saver, tiles of 32 columns
// cover a fifth less than tiles of 64.
struct DirtyBand {
    static constexpr int kMaxTiles = 64;

    bool known = false; // false: the band may hold anything
    std::uint32_t value = 0;
    std::uint64_t tiles = 0;

    // Tiles of 2^shift columns, at least 16, at most kMaxTiles of them covering the width: a
    // shift, not a division, finds a column's tile.
    static int tileShift(int width) {
        int shift = 4;
        while (((width + (1 << shift) - 1) >> shift) > kMaxTiles) {
            ++shift;
        }
        return shift;
    }
    // The tile of a column.
    static std::uint64_t tileOf(std::uint32_t column, int tileShift) {
        return std::uint64_t(1) << (column >> tileShift);
    }
    // The tiles over columns [from, to).
    static std::uint64_t tilesOver(int from, int to, int tileShift) {
        if (from >= to) {
            return 0;
        }
        const int first = from >> tileShift;
        const int last = (to - 1) >> tileShift;
        const std::uint64_t upToLast =
            last >= 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << last) - 1;
        return upToLast & ~((std::uint64_t(1) << first) - 1);
    }
    // Calls visit(left, right) for each run of set tiles in mask, left to right, as the columns
    // [left, right) it covers within width.
    template <class Visit>
    static void forEachRun(std::uint64_t mask, int tileShift, int width, Visit&& visit) {
        while (mask != 0) {
            const int first = __builtin_ctzll(mask);
            const std::uint64_t rest = mask >> first;
            const int run = rest == ~std::uint64_t(0) ? 64 - first : __builtin_ctzll(~rest);
            mask = first + run >= 64 ? 0 : mask & ~((std::uint64_t(1) << (first + run)) - 1);
            const int left = std::min(width, first << tileShift);
            const int right = std::min(width, (first + run) << tileShift);
            if (left < right) {
                visit(left, right);
            }
        }
    }
};

} // namespace d3d9sw
