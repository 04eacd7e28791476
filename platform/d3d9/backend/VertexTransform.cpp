#include "platform/d3d9/backend/VertexTransform.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/d3d9/backend/VertexLanes.h"

namespace d3d9sw {
namespace {

using lanes::Floats8;
using lanes::Ints8;
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = std::int32_t __attribute__((vector_size(16)));

static_assert(VertexScratch::kCapacity % 8 == 0, "a run's last group of eight is stored whole");

// How far ahead of the group being read the buffer is asked for. The buffers of a large scene
// (6 MB of particles at the largest settings) are read from memory, and the processor's own
// prefetchers stop at each 4 KB page: asking for the vertices 4.5 KB ahead keeps the lines of the
// next page coming. At the largest settings a tick takes 0.90x the processor time it took with
// 16 vertices ahead, at the default settings 0.97x (one thread, median of 40 alternating rounds
// of 10 ticks in one process); 48, 96 and 384 ahead did less.
constexpr std::size_t kPrefetchVertices = 192;

inline __attribute__((always_inline)) float loadFloat(const std::uint8_t* at) {
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline __attribute__((always_inline)) Floats4 load4(const std::uint8_t* at) {
    Floats4 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline __attribute__((always_inline)) Ints4 loadBits4(const std::uint8_t* at) {
    Ints4 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The positions of eight vertices, one coordinate per lane; at[k] is where vertex k starts.
struct Positions8 {
    Floats8 x, y, z;
};

// With a normal a vertex has 24 bytes, so 16 can be read from its start and from its eighth
// byte: x, y, z and the normal's x of each vertex, transposed in lanes, and (z and) the normal,
// whose bits are ORed into normalBits (lane 0, the z, is left out at the end). Only data moves,
// so the positions are the buffer's to the last bit.
inline __attribute__((always_inline)) Positions8 readWithNormals(const std::uint8_t* const (&at)[8],
                                                                 Ints4& normalBits) {
    Floats4 v[8];
    for (int k = 0; k < 8; ++k) {
        v[k] = load4(at[k]);
        normalBits |= loadBits4(at[k] + 8);
    }
    // Rows of two vertices: k in the low half, k + 4 in the high.
    const Floats8 r0 = __builtin_shufflevector(v[0], v[4], 0, 1, 2, 3, 4, 5, 6, 7);
    const Floats8 r1 = __builtin_shufflevector(v[1], v[5], 0, 1, 2, 3, 4, 5, 6, 7);
    const Floats8 r2 = __builtin_shufflevector(v[2], v[6], 0, 1, 2, 3, 4, 5, 6, 7);
    const Floats8 r3 = __builtin_shufflevector(v[3], v[7], 0, 1, 2, 3, 4, 5, 6, 7);
    // A 4 x 4 transpose in each half.
    const Floats8 xy01 = __builtin_shufflevector(r0, r1, 0, 8, 1, 9, 4, 12, 5, 13);
    const Floats8 zn01 = __builtin_shufflevector(r0, r1, 2, 10, 3, 11, 6, 14, 7, 15);
    const Floats8 xy23 = __builtin_shufflevector(r2, r3, 0, 8, 1, 9, 4, 12, 5, 13);
    const Floats8 zn23 = __builtin_shufflevector(r2, r3, 2, 10, 3, 11, 6, 14, 7, 15);
    return {__builtin_shufflevector(xy01, xy23, 0, 1, 8, 9, 4, 5, 12, 13),
            __builtin_shufflevector(xy01, xy23, 2, 3, 10, 11, 6, 7, 14, 15),
            __builtin_shufflevector(zn01, zn23, 0, 1, 8, 9, 4, 5, 12, 13)};
}

// Without a normal only the 12 bytes of the position are sure to be inside the buffer.
inline __attribute__((always_inline)) Positions8
readPositionsOnly(const std::uint8_t* const (&at)[8]) {
    Positions8 p;
    for (int k = 0; k < 8; ++k) {
        p.x[k] = loadFloat(at[k]);
        p.y[k] = loadFloat(at[k] + 4);
        p.z[k] = loadFloat(at[k] + 8);
    }
    return p;
}

// The matrices of the run, each entry in every lane, and where its results go. Entries taken
// from memory as whole lanes need no broadcast in the loop; the view matrix's last column is
// not used.
struct TransformOut {
    Floats8 c[4][4]; // world x view x projection
    Floats8 m[4][3]; // world x view
    VertexScratch& s;

    TransformOut(const DrawState& state, VertexScratch& scratch) : s(scratch) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                c[r][k] = Floats8{} + state.worldViewProjection.m[r][k];
            }
            for (int k = 0; k < 3; ++k) {
                m[r][k] = Floats8{} + state.worldView.m[r][k];
            }
        }
    }
};

// Clip-space and, when lit, view-space positions of vertices i .. i + 7, with the plain
// products' operations in their order; returns the view-space ones.
template <bool Lit>
inline __attribute__((always_inline)) Positions8 transformGroup(const Positions8& p, int i,
                                                                const TransformOut& out) {
    const auto& c = out.c;
    VertexScratch& s = out.s;
    lanes::store8(s.cx + i, p.x * c[0][0] + p.y * c[1][0] + p.z * c[2][0] + c[3][0]);
    lanes::store8(s.cy + i, p.x * c[0][1] + p.y * c[1][1] + p.z * c[2][1] + c[3][1]);
    lanes::store8(s.cz + i, p.x * c[0][2] + p.y * c[1][2] + p.z * c[2][2] + c[3][2]);
    lanes::store8(s.cw + i, p.x * c[0][3] + p.y * c[1][3] + p.z * c[2][3] + c[3][3]);
    Positions8 view{};
    if constexpr (Lit) {
        const auto& m = out.m;
        view.x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
        view.y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
        view.z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
        lanes::store8(s.px + i, view.x);
        lanes::store8(s.py + i, view.y);
        lanes::store8(s.pz + i, view.z);
    }
    return view;
}

// Reads and transforms the run eight vertices at a time, straight from the buffer. The last
// group of a run short of eight repeats its last vertex in the lanes past the run (nothing is
// read past it); those lanes are stored in the scratch but are no part of the run. The box is
// kept in lanes over the whole groups and the rest added one at a time, in the order the
// comparisons always ran (a NaN never replaces a bound; of +0 and -0 the first seen stays).
// Returns whether any normal is other than (0, 0, 0) (a NaN counts as other, -0 as 0).
template <bool Lit, bool WithNormal>
inline __attribute__((always_inline)) bool transformBody(const DrawCommand& draw,
                                                         std::uint32_t first, int count,
                                                         VertexScratch& s, RunFacts& facts) {
    const TransformOut out(draw.state, s);
    const std::size_t stride = draw.stride;
    const std::uint8_t* source = draw.vertices + std::size_t(first) * stride;
    const float infinity = std::numeric_limits<float>::infinity();
    Positions8 low{}, high{};
    for (Floats8* bound : {&low.x, &low.y, &low.z}) {
        *bound += infinity;
    }
    for (Floats8* bound : {&high.x, &high.y, &high.z}) {
        *bound -= infinity;
    }
    // The bits of every normal coordinate ORed together: with the sign bit left out they are
    // zero exactly when every coordinate compares equal to 0 (a NaN does not).
    Ints4 normalBits{};
    auto readGroup = [&](const std::uint8_t* const(&at)[8]) {
        if constexpr (WithNormal) {
            return readWithNormals(at, normalBits);
        } else {
            return readPositionsOnly(at);
        }
    };
    int i = 0;
    for (; i + 8 <= count; i += 8, source += 8 * stride) {
        const std::uint8_t* at[8];
        for (int k = 0; k < 8; ++k) {
            at[k] = source + std::size_t(k) * stride;
        }
        for (int k = 0; k < 8; k += 2) {
            __builtin_prefetch(at[k] + kPrefetchVertices * stride);
        }
        const Positions8 view = transformGroup<Lit>(readGroup(at), i, out);
        if constexpr (Lit) {
            low.x = view.x < low.x ? view.x : low.x;
            low.y = view.y < low.y ? view.y : low.y;
            low.z = view.z < low.z ? view.z : low.z;
            high.x = view.x > high.x ? view.x : high.x;
            high.y = view.y > high.y ? view.y : high.y;
            high.z = view.z > high.z ? view.z : high.z;
        }
    }
    const int whole = i;
    if (i < count) {
        const std::uint8_t* at[8];
        for (int k = 0; k < 8; ++k) {
            at[k] = source + std::size_t(std::min(k, count - 1 - i)) * stride;
        }
        transformGroup<Lit>(readGroup(at), i, out);
    }
    if constexpr (Lit) {
        const Floats8* const lows[3] = {&low.x, &low.y, &low.z};
        const Floats8* const highs[3] = {&high.x, &high.y, &high.z};
        const float* const axes[3] = {s.px, s.py, s.pz};
        for (int axis = 0; axis < 3; ++axis) {
            float lowest = infinity;
            float highest = -infinity;
            for (int k = 0; k < 8; ++k) {
                const float l = (*lows[axis])[k], h = (*highs[axis])[k];
                lowest = l < lowest ? l : lowest;
                highest = h > highest ? h : highest;
            }
            const float* values = axes[axis];
            for (int j = whole; j < count; ++j) {
                lowest = values[j] < lowest ? values[j] : lowest;
                highest = values[j] > highest ? values[j] : highest;
            }
            facts.low[axis] = lowest;
            facts.high[axis] = highest;
        }
    }
    // Lane 0 holds the z coordinates.
    const Ints4 bits = normalBits & 0x7FFFFFFF;
    return (bits[1] | bits[2] | bits[3]) != 0;
}

// One build of the loop for each kind of run.
#define D3D9SW_TRANSFORM(suffix, attributes)                                                       \
    template <bool Lit, bool WithNormal>                                                           \
    attributes bool transform##suffix(const DrawCommand& draw, std::uint32_t first, int count,     \
                                      VertexScratch& s, RunFacts& facts) {                         \
        return transformBody<Lit, WithNormal>(draw, first, count, s, facts);                       \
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
#if !defined(__x86_64__)
    (void)kernel;
#endif
    auto run = [&](auto lit, auto withNormal) {
        constexpr bool kLit = decltype(lit)::value;
        constexpr bool kWithNormal = decltype(withNormal)::value;
#if defined(__x86_64__)
        if (usesAvx2(kernel)) {
            return transformAvx2<kLit, kWithNormal>(draw, first, count, scratch, facts);
        }
#endif
        return transformPortable<kLit, kWithNormal>(draw, first, count, scratch, facts);
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (draw.state.lighting) {
        facts.anyNormal = draw.hasNormal ? run(Yes{}, Yes{}) : run(Yes{}, No{});
    } else {
        facts.anyNormal = draw.hasNormal ? run(No{}, Yes{}) : run(No{}, No{});
    }
    return facts;
}

} // namespace d3d9sw
