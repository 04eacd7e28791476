#pragma once
// Fits the back buffer to a window's client size for Present: the back buffer itself when the
// sizes match, otherwise a nearest-sample copy into a buffer that is kept until the size changes.

#include <cstdint>
#include <vector>

#include "platform/d3d9/backend/RenderTargets.h"
#include "platform/d3d9/backend/WorkerPool.h"
#include "platform/frame/WindowPresenter.h"

namespace d3d9sw {

class PresentScaler {
public:
    // Returns false only when the scaled buffer cannot be had (out of memory).
    bool scale(const ColorTarget& source, int width, int height, WorkerPool& pool,
               FrameView& frame);

private:
    bool resize(const ColorTarget& source, int width, int height);

    std::vector<std::uint32_t> pixels;
    std::vector<int> sourceColumns;
    std::vector<int> sourceRows;
    int width = 0;
    int height = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

} // namespace d3d9sw
