#include "platform/d3d9/backend/PresentScaler.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace d3d9sw {
namespace {

constexpr int kRowsPerJob = 32;
// Pixels a copying thread is worth waking for: about a millisecond of copying.
constexpr long kPixelsPerParticipant = 1L << 20;

// The source index whose centre is nearest to the centre of destination index i.
int nearestSource(int i, int destinationSize, int sourceSize) {
    return int((2 * std::int64_t(i) + 1) * sourceSize / (2 * std::int64_t(destinationSize)));
}

// first[s], for s in [0, sourceSize]: the first destination index that shows source index s or
// a later one (destinationSize when none does). sources is nondecreasing, so the destination
// indices that show [l, r) are exactly [first[l], first[r]).
void firstShowing(const std::vector<int>& sources, int sourceSize, std::vector<int>& first) {
    std::size_t i = 0;
    for (int s = 0; s <= sourceSize; ++s) {
        while (i < sources.size() && sources[i] < s) {
            ++i;
        }
        first[std::size_t(s)] = int(i);
    }
}

} // namespace

bool PresentScaler::resize(const ColorTarget& source, int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height && source.width == sourceWidth &&
        source.height == sourceHeight) {
        return true;
    }
    held = false;
    // At most as many changed rectangles as a frame of the source names (half the tiles of
    // each band), and each cut into pieces of kRowsPerJob rows: at most as many pieces more as
    // rectangles side by side (half the tiles) times the window's pieces of rows.
    const int bands = (source.height + (1 << kBandShift) - 1) >> kBandShift;
    const std::size_t rects = std::size_t(bands) * (DirtyBand::kMaxTiles / 2);
    const std::size_t pieces =
        rects + std::size_t(DirtyBand::kMaxTiles / 2) * std::size_t(newHeight / kRowsPerJob + 1);
    try {
        pixels.assign(std::size_t(newWidth) * std::size_t(newHeight), 0u);
        sourceColumns.resize(std::size_t(newWidth));
        sourceRows.resize(std::size_t(newHeight));
        firstColumns.resize(std::size_t(source.width) + 1);
        firstRows.resize(std::size_t(source.height) + 1);
        scaledRects.reserve(rects);
        jobs.reserve(pieces);
    } catch (const std::bad_alloc&) {
        width = height = 0;
        pixels.clear();
        return false;
    }
    for (int x = 0; x < newWidth; ++x) {
        sourceColumns[std::size_t(x)] = nearestSource(x, newWidth, source.width);
    }
    for (int y = 0; y < newHeight; ++y) {
        sourceRows[std::size_t(y)] = nearestSource(y, newHeight, source.height);
    }
    firstShowing(sourceColumns, source.width, firstColumns);
    firstShowing(sourceRows, source.height, firstRows);
    width = newWidth;
    height = newHeight;
    sourceWidth = source.width;
    sourceHeight = source.height;
    return true;
}

void PresentScaler::copy(const ColorTarget& source, const FrameRect* rects, int count,
                         WorkerPool& pool) {
    jobs.clear();
    long area = 0;
    for (int i = 0; i < count; ++i) {
        const FrameRect& r = rects[i];
        for (int top = r.top; top < r.bottom; top += kRowsPerJob) {
            jobs.push_back(FrameRect{r.left, top, r.right, std::min(r.bottom, top + kRowsPerJob)});
        }
        area += long(r.right - r.left) * long(r.bottom - r.top);
    }
    auto copyJob = [&](int job, int) {
        const FrameRect& r = jobs[std::size_t(job)];
        const std::size_t columns = std::size_t(r.right - r.left);
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* to = pixels.data() + std::size_t(y) * std::size_t(width);
            if (y > r.top && sourceRows[std::size_t(y)] == sourceRows[std::size_t(y) - 1]) {
                // The row above shows the same source row: it is this row already.
                std::memcpy(to + r.left, to - width + r.left, columns * sizeof(std::uint32_t));
                continue;
            }
            const std::uint32_t* from =
                source.pixels + std::size_t(sourceRows[std::size_t(y)]) * std::size_t(source.pitch);
            for (int x = r.left; x < r.right; ++x) {
                to[x] = from[sourceColumns[std::size_t(x)]];
            }
        }
    };
    pool.run(int(jobs.size()), copyJob, int(1 + area / kPixelsPerParticipant));
}

bool PresentScaler::scale(const ColorTarget& source, int newWidth, int newHeight, WorkerPool& pool,
                          FrameView& frame) {
    if (newWidth == source.width && newHeight == source.height) {
        frame.pixels = source.pixels;
        frame.width = source.width;
        frame.height = source.height;
        frame.pitch = source.pitch;
        return true;
    }
    if (!resize(source, newWidth, newHeight)) {
        return false;
    }
    const bool follows = held && frame.changed != nullptr && frame.serial == heldSerial + 1 &&
                         std::size_t(frame.changedCount) <= scaledRects.capacity();
    scaledRects.clear();
    if (follows) {
        for (int i = 0; i < frame.changedCount; ++i) {
            const FrameRect& r = frame.changed[i];
            const FrameRect scaled{firstColumns[std::size_t(r.left)], firstRows[std::size_t(r.top)],
                                   firstColumns[std::size_t(r.right)],
                                   firstRows[std::size_t(r.bottom)]};
            if (scaled.left < scaled.right && scaled.top < scaled.bottom) {
                scaledRects.push_back(scaled); // a window smaller than the source may skip some
            }
        }
    } else {
        scaledRects.push_back(FrameRect{0, 0, width, height});
    }
    copy(source, scaledRects.data(), int(scaledRects.size()), pool);
    held = true;
    heldSerial = frame.serial;
    frame.pixels = pixels.data();
    frame.width = width;
    frame.height = height;
    frame.pitch = width;
    frame.changed = follows ? scaledRects.data() : nullptr;
    frame.changedCount = follows ? int(scaledRects.size()) : 0;
    return true;
}

} // namespace d3d9sw
