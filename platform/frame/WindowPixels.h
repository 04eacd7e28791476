#pragma once
// A window's own pixels, lent to a device that draws its frames: a device that scales its back
// buffer to the window writes the result there, where the window shows it, instead of into a
// buffer of its own that the display then copies. At 3840 x 2160 that second copy was a fifth of
// the saver's processor time.

#include <cstdint>

struct WindowPixels {
    std::uint32_t* pixels = nullptr; // the window's width x height pixels of 0x00RRGGBB
    int pitch = 0;                   // in pixels
    // The frame they hold, named as FrameView names frames; null source: unknown (nothing shown
    // yet, exposed, or something else shown since).
    const void* source = nullptr;
    std::uint64_t serial = 0;
};
