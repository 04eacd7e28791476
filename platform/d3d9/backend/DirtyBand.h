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

// A set bit is a tile of a band's columns.
using TileMask = std::uint64_t;
constexpr int kMaxTiles = 64;

// The columns of a band are cut into at most 64 tiles; a set bit of `tiles` is a tile that draws
// may have written since the clear. A lone particle costs its whole tile in every clear and in
// every copy to the screen, so tiles are kept narrow: 32 columns at 1280 pixels.
struct DirtyBand {
    bool known = false; // false: the band may hold anything
    std::uint32_t value = 0;
    TileMask tiles = 0;

    // Tiles of 2^shift columns, at least 16, at most 64 of them covering the width: a shift,
    // not a division, finds a column's tile.
    static int tileShift(int width) {
        int shift = 4;
        while (((width + (1 << shift) - 1) >> shift) > kMaxTiles) {
            ++shift;
        }
        return shift;
    }
    // The tiles over columns [from, to).
    static TileMask tilesOver(int from, int to, int tileShift) {
        if (from >= to) {
            return 0;
        }
        const int first = from >> tileShift;
        const int last = (to - 1) >> tileShift;
        const TileMask upToLast = last >= kMaxTiles - 1 ? ~TileMask{0} : (TileMask{2} << last) - 1;
        return upToLast & ~((TileMask{1} << first) - 1);
    }
    // The first run of set bits of tiles, as first tile and count, taken off tiles; false when
    // none is left.
    static bool takeRun(TileMask& tiles, int& first, int& run) {
        if (tiles == 0) {
            return false;
        }
        first = __builtin_ctzll(tiles);
        const TileMask rest = tiles >> first;
        run = rest == ~TileMask{0} ? kMaxTiles : __builtin_ctzll(~rest);
        tiles = first + run >= kMaxTiles ? 0 : tiles & ~((TileMask{1} << (first + run)) - 1);
        return true;
    }
};

} // namespace d3d9sw
