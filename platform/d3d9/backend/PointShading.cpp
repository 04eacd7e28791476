#include "platform/d3d9/backend/PointShading.h"

#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/d3d9/backend/DirtyBand.h"
#include "platform/d3d9/backend/VertexLanes.h"
#include "platform/d3d9/backend/VertexShading.h"
#include "platform/d3d9/backend/VertexTransform.h"

namespace d3d9sw {
namespace {

// The projection below makes the same operations in the same order as projecting one point at
// a time, so the samples agree to the last bit; it is built twice, for any processor and with
// AVX2, never with FMA (see VertexLanes.h).

using lanes::Floats8;
using lanes::Ints8;
using lanes::load8;
using Bands8 = std::uint16_t __attribute__((vector_size(16)));

// |v| lane by lane: the sign bit cleared.
inline __attribute__((always_inline)) Floats8 magnitude(Floats8 v) {
    return Floats8(Ints8(v) & 0x7FFFFFFF);
}

// A channel in [0, 1] to 0 .. 255 as packColor rounds it.
inline __attribute__((always_inline)) Ints8 channel8(Floats8 v) {
    return __builtin_convertvector(v * 255.0f + 0.5f, Ints8);
}

// Each point's sample and band (kNoBand for a point dropped), eight points at a time: count is
// rounded up to whole groups of eight, which VertexScratch's capacity holds, and lanes past
// count are dropped. Unlit points are white (the format has no colour of its own); the diffuse
// sums are read only WithDiffuse.
template <bool Lit, bool WithDiffuse>
inline __attribute__((always_inline)) void
finishBody(int count, const float* __restrict cx, const float* __restrict cy,
           const float* __restrict cz, const float* __restrict cw, const float* const (&sumA)[3],
           const float* const (&sumD)[3], const lanes::Colouring& colouring, int width, int height,
           PointSample* __restrict samples, std::uint16_t* __restrict band, int& firstRow,
           int& lastRow) {
    const float halfWidth = 0.5f * float(width);
    const float halfHeight = 0.5f * float(height);
    const float infinity = std::numeric_limits<float>::infinity();
    const Floats8 zero{};
    const Ints8 none{};
    const Ints8 rowsBelow = none + height, rowsAbove = none - 1;
    Ints8 rowLow = rowsBelow;
    Ints8 rowHigh = rowsAbove;
    // The points' indices, one group ahead each time round.
    Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < count; i += 8) {
        const Floats8 x = load8(cx + i), y = load8(cy + i), z = load8(cz + i), w = load8(cw + i);
        // With w > 0, -w <= x <= w is |x| <= w (a NaN fails both), and |x| is a mask away.
        const Ints8 inside = (w > 0.0f) & (w < infinity) & (magnitude(x) <= w) &
                             (magnitude(y) <= w) & (z >= 0.0f) & (z <= w);
        const Floats8 inverseW = 1.0f / w;
        // Both in [0, size] inside, so adding a half and truncating rounds to the nearest centre.
        const Floats8 fx = (x * inverseW + 1.0f) * halfWidth + 0.5f;
        const Floats8 fy = (1.0f - y * inverseW) * halfHeight + 0.5f;
        const Floats8 unitZ = z * inverseW;
        const Floats8 fz = (1.0f < unitZ ? zero + 1.0f : unitZ) * 65535.0f + 0.5f;
        // Converted only where the point is inside: elsewhere the values may not be finite.
        const Ints8 ix = __builtin_convertvector(inside ? fx : zero, Ints8);
        const Ints8 iy = __builtin_convertvector(inside ? fy : zero, Ints8);
        const Ints8 iz = __builtin_convertvector(inside ? fz : zero, Ints8);
        // Lanes past count are not points.
        const Ints8 kept = inside & (ix < width) & (iy < height) & (lane < count);
        const Ints8 bandOf = iy >> kBandShift;
        const Ints8 dropped = none + kNoBand;
        const Bands8 bands = __builtin_convertvector(kept ? bandOf : dropped, Bands8);
        std::memcpy(band + i, &bands, sizeof bands);
        // A point dropped moves neither bound: it stands in as height and -1.
        const Ints8 lowRow = kept ? iy : rowsBelow, highRow = kept ? iy : rowsAbove;
        rowLow = lowRow < rowLow ? lowRow : rowLow;
        rowHigh = highRow > rowHigh ? highRow : rowHigh;
        Ints8 colorRow = (iy & ((1 << kBandShift) - 1)) << 24;
        for (int k = 0; k < 3; ++k) {
            Floats8 value = zero + 1.0f;
            if constexpr (Lit) {
                value = lanes::litChannel8<WithDiffuse>(colouring, k, sumA[k], sumD[k], i);
            }
            colorRow |= channel8(value) << (16 - 8 * k);
        }
        const Ints8 columnDepth = ix | (iz << 16);
        // Interleaved into eight samples of two words each.
        const Ints8 first =
            __builtin_shufflevector(columnDepth, colorRow, 0, 8, 1, 9, 2, 10, 3, 11);
        const Ints8 second =
            __builtin_shufflevector(columnDepth, colorRow, 4, 12, 5, 13, 6, 14, 7, 15);
        std::memcpy(samples + i, &first, sizeof first);
        std::memcpy(samples + i + 4, &second, sizeof second);
        lane += 8;
    }
    firstRow = height;
    lastRow = -1;
    for (int k = 0; k < 8; ++k) {
        firstRow = rowLow[k] < firstRow ? rowLow[k] : firstRow;
        lastRow = rowHigh[k] > lastRow ? rowHigh[k] : lastRow;
    }
}

#define D3D9SW_POINT_STEPS(suffix, attributes)                                                     \
    template <bool Lit, bool WithDiffuse>                                                          \
    attributes void finish##suffix(int count, const lanes::Colouring& colouring, int width,        \
                                   int height, VertexScratch& s, ShadedPoints& run) {              \
        const float* const sumA[3] = {s.ambient[0], s.ambient[1], s.ambient[2]};                   \
        const float* const sumD[3] = {s.diffuse[0], s.diffuse[1], s.diffuse[2]};                   \
        finishBody<Lit, WithDiffuse>(count, s.cx, s.cy, s.cz, s.cw, sumA, sumD, colouring, width,  \
                                     height, s.samples, s.band, run.firstRow, run.lastRow);        \
    }
D3D9SW_POINT_STEPS(Portable, )
#if defined(__x86_64__)
D3D9SW_POINT_STEPS(Avx2, __attribute__((target("avx2"))))
#endif
#undef D3D9SW_POINT_STEPS

} // namespace

ShadedPoints shadePoints(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first,
                         int count, int width, int height, VertexScratch& scratch,
                         LightingKernel kernel) {
    const DrawState& state = draw.state;
    const RunFacts facts = transformRun(draw, first, count, scratch, kernel);
#if defined(__x86_64__)
    const bool avx2 = usesAvx2(kernel);
#else
    const bool avx2 = false;
#endif
    const bool withDiffuse =
        state.lighting && sumLights(draw, lights, first, count, facts, scratch, kernel);
    const lanes::Colouring colouring = lanes::colouringOf(state);
    ShadedPoints run{count, 0, -1};
    auto finish = [&](auto lit, auto diffuse) {
        constexpr bool kLit = decltype(lit)::value;
        constexpr bool kDiffuse = decltype(diffuse)::value;
        if (avx2) {
            finishAvx2<kLit, kDiffuse>(count, colouring, width, height, scratch, run);
        } else {
            finishPortable<kLit, kDiffuse>(count, colouring, width, height, scratch, run);
        }
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (!state.lighting) {
        finish(No{}, No{});
    } else if (withDiffuse) {
        finish(Yes{}, Yes{});
    } else {
        finish(Yes{}, No{});
    }
    return run;
}

} // namespace d3d9sw
