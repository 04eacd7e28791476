#pragma once
// The viewport transform of a triangle's vertices, one vector lane per vertex, written once for
// the set-up of a single triangle (four lanes) and for the vertices of a whole run (eight), so
// that both give the same bits: the same operations in the same order, never fused.

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/d3d9/backend/TriangleSetup.h"

// Always inlined, so how the lanes would be passed between functions never matters.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace d3d9sw {

// Clip-space x, y, z, w to the screen: x and y in 1/16 pixel (not yet rounded) and z in [0, 1].
// Returns, per lane, all bits set where the projection is finite (an infinite or NaN result
// fails both comparisons).
template <class Floats, class Ints>
inline __attribute__((always_inline)) Ints toViewport(Floats x, Floats y, Floats z, Floats w,
                                                      int width, int height, Floats& subX,
                                                      Floats& subY, Floats& depth) {
    const Floats inverseW = 1.0f / w;
    const Floats sx = (x * inverseW + 1.0f) * 0.5f * float(width);
    const Floats sy = (1.0f - y * inverseW) * 0.5f * float(height);
    const Floats sz = z * inverseW;
    constexpr float kLargest = std::numeric_limits<float>::max();
    const Ints finite = (sx >= -kLargest) & (sx <= kLargest) & (sy >= -kLargest) &
                        (sy <= kLargest) & (sz >= -kLargest) & (sz <= kLargest);
    // Clipping leaves the vertex inside the viewport up to rounding; the clamp keeps the fixed
    // point arithmetic in range whatever happens (as std::clamp).
    const float right = float(width + 1);
    const float bottom = float(height + 1);
    const Floats cx = sx < -1.0f ? -1.0f : (right < sx ? right : sx);
    const Floats cy = sy < -1.0f ? -1.0f : (bottom < sy ? bottom : sy);
    depth = sz < 0.0f ? 0.0f : (1.0f < sz ? 1.0f : sz);
    subX = cx * float(kSubpixels);
    subY = cy * float(kSubpixels);
    return finite;
}

// Four lanes of 1/16 pixels rounded to the nearest whole number, ties to even, as lrint rounds.
template <class Ints4, class Floats4>
inline __attribute__((always_inline)) Ints4 nearestSubpixels(Floats4 sub) {
#if defined(__x86_64__)
    return __builtin_ia32_cvtps2dq(sub);
#else
    Ints4 rounded;
    for (int k = 0; k < 4; ++k) {
        rounded[k] = std::int32_t(std::lrint(sub[k]));
    }
    return rounded;
#endif
}

} // namespace d3d9sw
