#pragma once
// Works out what of the back buffer changed since the last Present, from what each band of rows
// holds (DirtyBand): outside the tiles drawn since its clear a band holds its cleared value, so
// where the band held the same value at both Presents only the tiles drawn before either can
// differ. The result is a list of rectangles, bands with the same tiles joined into one.

#include <cstdint>
#include <vector>

#include "platform/d3d9/backend/RenderTargets.h"
#include "platform/frame/FrameView.h"

namespace d3d9sw {

class ChangedRegion {
public:
    // Describes target in frame (changed, source, serial) against the last call, in target's
    // pixels, and keeps target's bands for the next. False only when memory for the lists cannot
    // be had, with frame left whole.
    bool describe(const ColorTarget& target, const void* source, FrameView& frame);
    // The next frame is described whole: its target's pixels are not the ones the last frame
    // was described in.
    void forget() { previousWidth = previousHeight = 0; }
    // The serial of the last frame described (0 before the first).
    std::uint64_t lastSerial() const { return serial; }

private:
    std::vector<DirtyBand> previous;
    std::vector<FrameRect> rects;
    int previousWidth = 0;
    int previousHeight = 0;
    std::uint64_t serial = 0;
};

} // namespace d3d9sw
