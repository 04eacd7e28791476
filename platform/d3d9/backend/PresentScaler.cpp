#include "platform/d3d9/backend/PresentScaler.h"

#include <algorithm>
#include <new>

namespace d3d9sw {
namespace {

constexpr int kRowsPerJob = 32;

// The source index whose centre is nearest to the centre of destination index i.
int nearestSource(int i, int destinationSize, int sourceSize) {
    return int((2 * std::int64_t(i) + 1) * sourceSize / (2 * std::int64_t(destinationSize)));
}

} // namespace

bool PresentScaler::resize(const ColorTarget& source, int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height && source.width == sourceWidth &&
        source.height == sourceHeight) {
        return true;
    }
    try {
        pixels.assign(std::size_t(newWidth) * std::size_t(newHeight), 0u);
        sourceColumns.resize(std::size_t(newWidth));
        sourceRows.resize(std::size_t(newHeight));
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
    width = newWidth;
    height = newHeight;
    sourceWidth = source.width;
    sourceHeight = source.height;
    return true;
}

bool PresentScaler::scale(const ColorTarget& source, int newWidth, int newHeight, WorkerPool& pool,
                          FrameView& frame) {
    if (newWidth == source.width && newHeight == source.height) {
        frame = {source.pixels, source.width, source.height, source.pitch};
        return true;
    }
    if (!resize(source, newWidth, newHeight)) {
        return false;
    }
    auto copyRows = [&](int job, int) {
        const int last = std::min(height, (job + 1) * kRowsPerJob);
        for (int y = job * kRowsPerJob; y < last; ++y) {
            const std::uint32_t* from =
                source.pixels + std::size_t(sourceRows[std::size_t(y)]) * source.pitch;
            std::uint32_t* to = pixels.data() + std::size_t(y) * std::size_t(width);
            for (int x = 0; x < width; ++x) {
                to[x] = from[sourceColumns[std::size_t(x)]];
            }
        }
    };
    pool.run((height + kRowsPerJob - 1) / kRowsPerJob, copyRows);
    frame = {pixels.data(), width, height, width};
    return true;
}

} // namespace d3d9sw
