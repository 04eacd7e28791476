/*
 * Compares the band records of this frame with those kept from the last call and turns the tiles
 * that may differ into rectangles. Each call replaces the kept records, so calls must follow the
 * order of the frames shown.
 */
#include "platform/d3d9/backend/ChangedRegion.h"

#include <algorithm>
#include <new>

namespace d3d9sw {

bool ChangedRegion::describe(const ColorTarget& target, const void* source, FrameView& frame) {
    const int bandCount = (target.height + (1 << kBandShift) - 1) >> kBandShift;
    const bool comparable =
        target.bands != nullptr && previousWidth == target.width && previousHeight == target.height;
    try {
        // Both lists reach their largest on the first frame: no allocation after it.
        previous.resize(std::size_t(bandCount));
        // Set tiles form at most 32 separate runs of 64, so push_back below never has to grow the
        // list outside this try.
        rects.reserve(std::size_t(bandCount) * (DirtyBand::kMaxTiles / 2));
    } catch (const std::bad_alloc&) {
        // Zero sizes make the next call treat its frame as not comparable.
        previousWidth = previousHeight = 0;
        return false;
    }
    ++serial;
    if (target.bands == nullptr) {
        previousWidth = previousHeight = 0;
        return true;
    }
    const int tileShift = DirtyBand::tileShift(target.width);
    rects.clear();
    std::uint64_t lastMask = 0;
    std::size_t lastFirst = 0; // where the rectangles of the band above begin
    for (int band = 0; band < bandCount; ++band) {
        const DirtyBand& now = target.bands[band];
        const DirtyBand& before = previous[std::size_t(band)];
        const bool sameValue = comparable && now.known && before.known && now.value == before.value;
        // Last frame's tiles count as well, since they may have gone back to the cleared value:
        // 0b0011 before and 0b0110 now give 0b0111.
        const std::uint64_t mask = sameValue ? now.tiles | before.tiles : ~std::uint64_t(0);
        previous[std::size_t(band)] = now;
        const int top = band << kBandShift;
        const int bottom = std::min(target.height, top + (1 << kBandShift));
        // Equal masks stretch the rectangles above downwards. An empty band resets lastMask, so
        // nothing is joined across a gap.
        if (mask != 0 && mask == lastMask) {
            for (std::size_t r = lastFirst; r < rects.size(); ++r) {
                rects[r].bottom = bottom;
            }
            continue;
        }
        lastMask = mask;
        lastFirst = rects.size();
        DirtyBand::forEachRun(mask, tileShift, target.width, [&](int left, int right) {
            rects.push_back(FrameRect{left, top, right, bottom});
        });
    }
    previousWidth = target.width;
    previousHeight = target.height;
    frame.source = source;
    frame.serial = serial;
    // Otherwise the caller's changed fields stay untouched.
    if (comparable) {
        frame.changed = rects.data();
        frame.changedCount = int(rects.size());
    }
    return true;
}

} // namespace d3d9sw
