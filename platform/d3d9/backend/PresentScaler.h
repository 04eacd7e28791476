#pragma once
// Fits the back buffer to a window's client size for Present: the back buffer itself when the
// sizes match, otherwise a nearest-sample copy into the pixels the window lends, or where it lends
// none into a buffer that is kept until the size changes. Either still holds the last frame
// scaled to this size, so where a frame names what changed since that one, only the window's
// pixels that show a changed pixel are written again: a 4K screen then costs little more than the
// back buffer's own size, instead of scaling and sending all of its eight million pixels every
// frame.

#include <cstdint>
#include <vector>

#include "platform/d3d9/backend/RenderTargets.h"
#include "platform/d3d9/backend/WorkerPool.h"
#include "platform/frame/WindowPresenter.h"

namespace d3d9sw {

class PresentScaler {
public:
    // frame comes in describing source: its serial and, where known, the rectangles that changed
    // since the frame of the serial before. It goes out as the window's frame: of the window's
    // size, with the changed rectangles in the window's pixels, or none where the whole window
    // was written. lent: the window's own pixels of this size, or null. At most participants
    // threads of pool take part, the caller's included. Returns false only when the tables or
    // the buffers cannot be had (out of memory).
    bool scale(const ColorTarget& source, int width, int height, const WindowPixels* lent,
               WorkerPool& pool, int participants, FrameView& frame);

private:
    bool resize(const ColorTarget& source, int width, int height);
    // Writes the window's rectangles rects into to, rows pitch pixels apart, as they show source,
    // in jobs of at most kRowsPerJob rows.
    void copy(const ColorTarget& source, const FrameRect* rects, int count, std::uint32_t* to,
              int pitch, WorkerPool& pool, int participants);

    // Made at the first frame that no window lends pixels for.
    std::vector<std::uint32_t> pixels;
    std::uint32_t* ownPixels = nullptr; // the frame in pixels, from a cache line's boundary
    // The source column and row each window column and row shows.
    std::vector<int> sourceColumns;
    std::vector<int> sourceRows;
    // The first window column (row) that shows source column (row) s or one after it, for s up
    // to the source's width (height) included: source columns [l, r) show in window columns
    // [firstColumns[l], firstColumns[r]).
    std::vector<int> firstColumns;
    // How many window columns side by side show each source column, where the window is a
    // whole multiple of the source's width; otherwise 0.
    int columnRepeat = 0;
    std::vector<int> firstRows;
    std::vector<FrameRect> scaledRects;
    std::vector<FrameRect> jobs;
    int width = 0;
    int height = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    // Whether pixels holds the source's frame of heldSerial scaled (a frame written in lent
    // pixels is not in it).
    bool held = false;
    std::uint64_t heldSerial = 0;
};

} // namespace d3d9sw
