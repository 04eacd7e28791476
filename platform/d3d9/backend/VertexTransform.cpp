#include "platform/d3d9/backend/VertexTransform.h"

#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/d3d9/backend/VertexLanes.h"

namespace d3d9sw {
namespace {

using lanes::Floats8;
using lanes::load8;

inline float loadFloat(const std::uint8_t* at) {
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline std::uint32_t loadBits(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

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
            // Value by value: copies through a small array went through the stack.
            s.ox[i] = loadFloat(source);
            s.oy[i] = loadFloat(source + 4);
            s.oz[i] = loadFloat(source + 8);
            if constexpr (decltype(withNormal)::value) {
                normalBits |= loadBits(source + 12) | loadBits(source + 16) | loadBits(source + 20);
            }
        }
        return (normalBits & 0x7FFFFFFFu) != 0;
    };
    return draw.hasNormal ? load(std::true_type{}) : load(std::false_type{});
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

#define D3D9SW_TRANSFORM(suffix, attributes)                                                       \
    attributes void transform##suffix(const DrawState& state, int count, VertexScratch& s,         \
                                      RunFacts& facts) {                                           \
        transformBody(count, s.ox, s.oy, s.oz, state.worldViewProjection.m, state.worldView.m,     \
                      state.lighting, s.cx, s.cy, s.cz, s.cw, s.px, s.py, s.pz, facts);            \
    }
D3D9SW_TRANSFORM(Portable, )
#if defined(__x86_64__)
D3D9SW_TRANSFORM(Avx2, __attribute__((target("avx2"))))
#endif
#undef D3D9SW_TRANSFORM

} // namespace

RunFacts transformRun(const DrawCommand& draw, std::uint32_t first, int count,
                      VertexScratch& scratch, LightingKernel kernel) {
    RunFacts facts{};
    facts.anyNormal = loadPositions(draw, first, count, scratch);
#if defined(__x86_64__)
    if (kernel == LightingKernel::Avx2) {
        transformAvx2(draw.state, count, scratch, facts);
        return facts;
    }
#else
    (void)kernel;
#endif
    transformPortable(draw.state, count, scratch, facts);
    return facts;
}

} // namespace d3d9sw
