#pragma once
// Eight floats or integers as one value, for the vertex stage's loops that are built twice, for
// any processor and with AVX2 (GCC's vector extensions, lowered to what each build has), and the
// vertex colour on such lanes. Never built with FMA: a fused multiply-add rounds once where the
// one-at-a-time formulas round twice, and every path must give the same bits.

#include <cstdint>
#include <cstring>

#include "platform/d3d9/backend/DrawState.h"

// The helpers taking and returning lanes are always inlined, into the portable loops and the
// AVX2 ones alike, so how such values would be passed between functions never matters.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace d3d9sw::lanes {

using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = std::int32_t __attribute__((vector_size(32)));

inline __attribute__((always_inline)) Floats8 load8(const float* values) {
    Floats8 v;
    std::memcpy(&v, values, sizeof v);
    return v;
}

inline __attribute__((always_inline)) void store8(float* values, Floats8 v) {
    std::memcpy(values, &v, sizeof v);
}

// clampUnit on lanes: [0, 1], a NaN becoming 0.
inline __attribute__((always_inline)) Floats8 clampUnit8(Floats8 v) {
    const Floats8 zero{}, one = zero + 1.0f;
    return v > 0.0f ? (v < 1.0f ? v : one) : zero;
}

// The material's part of the vertex colour.
struct Colouring {
    float base[3]; // emissive + material ambient x global ambient
    float ambient[3];
    float diffuse[3];
};

inline Colouring colouringOf(const DrawState& state) {
    Colouring colouring{};
    for (int k = 0; k < 3; ++k) {
        colouring.base[k] =
            state.materialEmissive[k] + state.materialAmbient[k] * state.globalAmbient[k];
        colouring.ambient[k] = state.materialAmbient[k];
        colouring.diffuse[k] = state.materialDiffuse[k];
    }
    return colouring;
}

// Channel k of vertices i .. i + 7 from the light sums: emissive + ambient x (global + lights)
// + diffuse x lights, clamped. Without diffuse the diffuse sums are not read.
template <bool WithDiffuse>
inline __attribute__((always_inline)) Floats8
litChannel8(const Colouring& colouring, int k, const float* sumA, const float* sumD, int i) {
    const Floats8 d = WithDiffuse ? load8(sumD + i) : Floats8{};
    return clampUnit8(colouring.base[k] + colouring.ambient[k] * load8(sumA + i) +
                      colouring.diffuse[k] * d);
}

} // namespace d3d9sw::lanes
