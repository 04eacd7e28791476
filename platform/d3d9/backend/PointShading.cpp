#include "platform/d3d9/backend/PointShading.h"

#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/d3d9/backend/DirtyBand.h"
#include "platform/d3d9/backend/VertexShading.h"

namespace d3d9sw {
namespace {

// Every step below does the same operations in the same order as shading and projecting one
// vertex at a time (VertexShading's transform and combineLighting, then the point's
// projection), so the results agree to the last bit. The loops are built twice, for any
// processor and with AVX2, and never with FMA: a fused multiply-add rounds once where the
// one-at-a-time code rounds twice.

using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = std::int32_t __attribute__((vector_size(32)));

// The helpers taking and returning eight lanes are always inlined, into the portable loops and
// into the AVX2 ones alike, so how such values would be passed between functions never matters.
#pragma GCC diagnostic ignored "-Wpsabi"

inline __attribute__((always_inline)) Floats8 load8(const float* values) {
    Floats8 v;
    std::memcpy(&v, values, sizeof v);
    return v;
}

inline __attribute__((always_inline)) void store8(std::int32_t* values, Ints8 v) {
    std::memcpy(values, &v, sizeof v);
}

// Clip-space positions of the run and, when lit, view-space ones and the box around them (a
// NaN never replaces a bound: the comparisons fail).
inline __attribute__((always_inline)) void
transformBody(int count, const float* __restrict ox, const float* __restrict oy,
              const float* __restrict oz, const float (&c)[4][4], const float (&m)[4][4], bool lit,
              float* __restrict cx, float* __restrict cy, float* __restrict cz,
              float* __restrict cw, float* __restrict px, float* __restrict py,
              float* __restrict pz, RunFacts& facts) {
    for (int i = 0; i < count; ++i) {
        const float x = ox[i], y = oy[i], z = oz[i];
        cx[i] = x * c[0][0] + y * c[1][0] + z * c[2][0] + c[3][0];
        cy[i] = x * c[0][1] + y * c[1][1] + z * c[2][1] + c[3][1];
        cz[i] = x * c[0][2] + y * c[1][2] + z * c[2][2] + c[3][2];
        cw[i] = x * c[0][3] + y * c[1][3] + z * c[2][3] + c[3][3];
    }
    if (!lit) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const float x = ox[i], y = oy[i], z = oz[i];
        px[i] = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        py[i] = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        pz[i] = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    }
    const float infinity = std::numeric_limits<float>::infinity();
    const float* const axes[3] = {px, py, pz};
    for (int axis = 0; axis < 3; ++axis) {
        const float* values = axes[axis];
        Floats8 low = Floats8{} + infinity;
        Floats8 high = Floats8{} - infinity;
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            const Floats8 v = load8(values + i);
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
        float lowest = infinity;
        float highest = -infinity;
        for (int k = 0; k < 8; ++k) {
            lowest = low[k] < lowest ? low[k] : lowest;
            highest = high[k] > highest ? high[k] : highest;
        }
        for (; i < count; ++i) {
            lowest = values[i] < lowest ? values[i] : lowest;
            highest = values[i] > highest ? values[i] : highest;
        }
        facts.low[axis] = lowest;
        facts.high[axis] = highest;
    }
}

// clampUnit: [0, 1], a NaN becoming 0.
inline __attribute__((always_inline)) Floats8 clampUnit8(Floats8 v) {
    const Floats8 zero{}, one = zero + 1.0f;
    return v > 0.0f ? (v < 1.0f ? v : one) : zero;
}

// A channel in [0, 1] to 0 .. 255 as packColor rounds it.
inline __attribute__((always_inline)) Ints8 channel8(Floats8 v) {
    return __builtin_convertvector(v * 255.0f + 0.5f, Ints8);
}

struct Colouring {
    float base[3]; // emissive + material ambient x global ambient
    float ambient[3];
    float diffuse[3];
};

// Each point's sample and band (-1 for a point dropped), eight points at a time: count is
// rounded up to whole groups of eight, which VertexScratch's capacity holds, and lanes past
// count are dropped. Unlit points are white (the format has no colour of its own); the diffuse
// sums are read only WithDiffuse.
template <bool Lit, bool WithDiffuse>
inline __attribute__((always_inline)) void
finishBody(int count, const float* __restrict cx, const float* __restrict cy,
           const float* __restrict cz, const float* __restrict cw, const float* const (&sumA)[3],
           const float* const (&sumD)[3], const Colouring& colouring, int width, int height,
           PointSample* __restrict samples, std::int32_t* __restrict band, int& firstRow,
           int& lastRow) {
    const float halfWidth = 0.5f * float(width);
    const float halfHeight = 0.5f * float(height);
    const float infinity = std::numeric_limits<float>::infinity();
    const Floats8 zero{};
    const Ints8 none{};
    Ints8 rowLow = none + height;
    Ints8 rowHigh = none - 1;
    for (int i = 0; i < count; i += 8) {
        const Floats8 x = load8(cx + i), y = load8(cy + i), z = load8(cz + i), w = load8(cw + i);
        const Ints8 inside = (w > 0.0f) & (w < infinity) & (x >= -w) & (x <= w) & (y >= -w) &
                             (y <= w) & (z >= 0.0f) & (z <= w);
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
        const Ints8 lane = {i, i + 1, i + 2, i + 3, i + 4, i + 5, i + 6, i + 7};
        const Ints8 kept = inside & (ix < width) & (iy < height) & (lane < count);
        const Ints8 bandOf = iy >> kBandShift;
        const Ints8 dropped = none - 1;
        const Ints8 bands = kept ? bandOf : dropped;
        std::memcpy(band + i, &bands, sizeof bands);
        rowLow = kept & (iy < rowLow) ? iy : rowLow;
        rowHigh = kept & (iy > rowHigh) ? iy : rowHigh;
        Ints8 colorRow = (iy & ((1 << kBandShift) - 1)) << 24;
        for (int k = 0; k < 3; ++k) {
            Floats8 value = zero + 1.0f;
            if constexpr (Lit) {
                const Floats8 d = WithDiffuse ? load8(sumD[k] + i) : zero;
                value = clampUnit8(colouring.base[k] + colouring.ambient[k] * load8(sumA[k] + i) +
                                   colouring.diffuse[k] * d);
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
    }
    firstRow = height;
    lastRow = -1;
    for (int k = 0; k < 8; ++k) {
        firstRow = rowLow[k] < firstRow ? rowLow[k] : firstRow;
        lastRow = rowHigh[k] > lastRow ? rowHigh[k] : lastRow;
    }
}

#define D3D9SW_POINT_STEPS(suffix, attributes)                                                     \
    attributes void transform##suffix(const DrawState& state, int count, VertexScratch& s,         \
                                      RunFacts& facts) {                                           \
        transformBody(count, s.ox, s.oy, s.oz, state.worldViewProjection.m, state.worldView.m,     \
                      state.lighting, s.cx, s.cy, s.cz, s.cw, s.px, s.py, s.pz, facts);            \
    }                                                                                              \
    template <bool Lit, bool WithDiffuse>                                                          \
    attributes void finish##suffix(int count, const Colouring& colouring, int width, int height,   \
                                   VertexScratch& s, ShadedPoints& run) {                          \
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

// The positions out of the buffer's interleaved vertices; returns whether any has a normal
// other than (0, 0, 0) (a NaN counts as other, -0 as 0).
bool loadPositions(const DrawCommand& draw, std::uint32_t first, int count, VertexScratch& s) {
    const std::uint32_t stride = draw.stride;
    const std::uint8_t* source = draw.vertices + std::size_t(first) * stride;
    auto load = [&](auto withNormal) {
        // The bits of every normal coordinate ORed together: with the sign bit left out they
        // are zero exactly when every coordinate compares equal to 0 (a NaN does not).
        std::uint32_t normalBits = 0;
        for (int i = 0; i < count; ++i, source += stride) {
            // The buffers of a frame are read once and are mostly not in the cache: ask early.
            __builtin_prefetch(source + 16 * stride);
            float p[3];
            std::memcpy(p, source, sizeof p);
            s.ox[i] = p[0];
            s.oy[i] = p[1];
            s.oz[i] = p[2];
            if constexpr (decltype(withNormal)::value) {
                std::uint32_t n[3];
                std::memcpy(n, source + sizeof p, sizeof n);
                normalBits |= n[0] | n[1] | n[2];
            }
        }
        return (normalBits & 0x7FFFFFFFu) != 0;
    };
    return draw.hasNormal ? load(std::true_type{}) : load(std::false_type{});
}

Colouring colouringOf(const DrawState& state) {
    Colouring colouring{};
    for (int k = 0; k < 3; ++k) {
        colouring.base[k] =
            state.materialEmissive[k] + state.materialAmbient[k] * state.globalAmbient[k];
        colouring.ambient[k] = state.materialAmbient[k];
        colouring.diffuse[k] = state.materialDiffuse[k];
    }
    return colouring;
}

} // namespace

ShadedPoints shadePoints(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first,
                         int count, int width, int height, VertexScratch& scratch,
                         LightingKernel kernel) {
    const DrawState& state = draw.state;
    RunFacts facts{};
    facts.anyNormal = loadPositions(draw, first, count, scratch);
#if defined(__x86_64__)
    const bool avx2 = kernel == LightingKernel::Avx2;
#else
    const bool avx2 = false;
#endif
    if (avx2) {
        transformAvx2(state, count, scratch, facts);
    } else {
        transformPortable(state, count, scratch, facts);
    }
    const bool withDiffuse =
        state.lighting && sumLights(draw, lights, first, count, facts, scratch, kernel);
    const Colouring colouring = colouringOf(state);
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
