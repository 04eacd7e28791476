#include "platform/d3d9/backend/Lighting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/d3d9/backend/LightingReference.h"
#include "platform/d3d9/backend/ProcessorFeatures.h"
#include "platform/d3d9/backend/VertexLanes.h"

namespace d3d9sw {
namespace {

// LightingReference's sum over a run, written without branches (every choice a select) so that
// it vectorises. The arrays are parameters, not fields, so the compiler can see that they do
// not overlap.
template <bool WithDiffuse>
inline __attribute__((always_inline)) void
pointLoopBody(const LightRecord& light, int count, const float* __restrict px,
              const float* __restrict py, const float* __restrict pz, const float* __restrict nx,
              const float* __restrict ny, const float* __restrict nz, float* __restrict sumAr,
              float* __restrict sumAg, float* __restrict sumAb, float* __restrict sumDr,
              float* __restrict sumDg, float* __restrict sumDb) {
    const float lx = light.x, ly = light.y, lz = light.z;
    const float a0 = light.attenuation0, a1 = light.attenuation1, a2 = light.attenuation2;
    const float rangeSquared = light.rangeSquared;
    const float ar = light.ambient[0], ag = light.ambient[1], ab = light.ambient[2];
    const float dr = light.diffuse[0], dg = light.diffuse[1], db = light.diffuse[2];
    for (int i = 0; i < count; ++i) {
        const float tx = lx - px[i];
        const float ty = ly - py[i];
        const float tz = lz - pz[i];
        const float distanceSquared = tx * tx + ty * ty + tz * tz;
        float distance = std::sqrt(distanceSquared);
        distance = distance > kNearest ? distance : kNearest;
        float denominator = a0 + a1 * distance + a2 * distance * distance;
        denominator = denominator > kSmallestDenominator ? denominator : kSmallestDenominator;
        float attenuation = 1.0f / denominator;
        // A NaN distance fails the comparison too, so such a vertex gets nothing.
        attenuation = distanceSquared <= rangeSquared ? attenuation : 0.0f;
        sumAr[i] += attenuation * ar;
        sumAg[i] += attenuation * ag;
        sumAb[i] += attenuation * ab;
        if constexpr (WithDiffuse) {
            const float cosine = (nx[i] * tx + ny[i] * ty + nz[i] * tz) / distance;
            const float lit = cosine > 0.0f ? cosine : 0.0f;
            const float strength = attenuation * lit;
            sumDr[i] += strength * dr;
            sumDg[i] += strength * dg;
            sumDb[i] += strength * db;
        }
    }
}

#define D3D9SW_POINT_LOOP(name, attributes)                                                        \
    template <bool WithDiffuse>                                                                    \
    attributes void name(const LightRecord& light, const LightingRun& run) {                       \
        pointLoopBody<WithDiffuse>(light, run.count, run.px, run.py, run.pz, run.nx, run.ny,       \
                                   run.nz, run.ambient[0], run.ambient[1], run.ambient[2],         \
                                   run.diffuse[0], run.diffuse[1], run.diffuse[2]);                \
    }
D3D9SW_POINT_LOOP(pointLoopPortable, )
#if defined(__x86_64__)
D3D9SW_POINT_LOOP(pointLoopAvx2, __attribute__((target("avx2"))))
#endif
#undef D3D9SW_POINT_LOOP

using lanes::Floats8;

// Square roots lane by lane, each correctly rounded as std::sqrt: the compiler makes one
// vector instruction of it for the lanes' width on each build.
template <class Lanes> __attribute__((always_inline)) inline Lanes squareRoots(Lanes v) {
    Lanes roots;
    for (std::size_t j = 0; j < sizeof(Lanes) / sizeof(float); ++j) {
        roots[j] = std::sqrt(v[j]);
    }
    return roots;
}

// Bit j for each lane j of eight that is set (all ones).
__attribute__((always_inline)) inline unsigned laneBits(lanes::Ints8 mask) {
#if defined(__x86_64__)
    // The sign bits of each half, with SSE's instruction that every x86-64 processor has.
    using Floats4 = float __attribute__((vector_size(16)));
    const Floats4 low = __builtin_shufflevector(Floats8(mask), Floats8(mask), 0, 1, 2, 3);
    const Floats4 high = __builtin_shufflevector(Floats8(mask), Floats8(mask), 4, 5, 6, 7);
    return unsigned(__builtin_ia32_movmskps(low)) | unsigned(__builtin_ia32_movmskps(high)) << 4;
#else
    unsigned bits = 0;
    for (int j = 0; j < 8; ++j) {
        bits |= unsigned(mask[j] != 0) << j;
    }
    return bits;
#endif
}

// lightReachesBox for eight lights at once, the same operations in the same order on lanes: bit j
// for each light j that reaches the box.
__attribute__((always_inline)) inline unsigned
reachBits(const Floats8 centre[3], Floats8 rangeSquared, const float low[3], const float high[3]) {
    Floats8 squares[3];
    for (int axis = 0; axis < 3; ++axis) {
        const Floats8 below = low[axis] - centre[axis];
        const Floats8 above = centre[axis] - high[axis];
        // std::max(below, above), then std::max(0, that): a NaN gives 0 as there.
        const Floats8 larger = below < above ? above : below;
        const Floats8 outside = 0.0f < larger ? larger : Floats8{};
        squares[axis] = outside * outside;
    }
    // The scalar sum starts at 0, and 0 + x is x for the squares, which are never -0.
    return laneBits(squares[0] + squares[1] + squares[2] <= rangeSquared);
}

// Each light's position and range are its record's first four floats, read with one load and
// moved into lanes, eight lights at a time.
__attribute__((always_inline)) inline int reachingBody(const LightRecord* lights,
                                                       std::uint32_t first, std::uint32_t count,
                                                       const float low[3], const float high[3],
                                                       std::uint32_t* reaching) {
    static_assert(offsetof(LightRecord, x) == 0 && offsetof(LightRecord, rangeSquared) == 12);
    using Floats4 = float __attribute__((vector_size(16)));
    int selected = 0;
    for (std::uint32_t l = 0; l < count; l += 8) {
        Floats4 q[8];
        const LightRecord* group = lights + first + l;
        if (l + 8 <= count) {
            for (int k = 0; k < 8; ++k) {
                std::memcpy(&q[k], &group[k], sizeof q[k]);
            }
        } else {
            // The lanes past the last light repeat it and are not counted.
            for (std::uint32_t k = 0; k < 8; ++k) {
                std::memcpy(&q[k], &group[std::min(k, count - 1 - l)], sizeof q[k]);
            }
        }
        // Four lights' (x, y, z, r^2) into x, y, z and r^2 of the four, twice, then joined.
        auto transpose = [](Floats4 a, Floats4 b, Floats4 c, Floats4 d, Floats4(&out)[4]) {
            const Floats4 xyAB = __builtin_shufflevector(a, b, 0, 4, 1, 5);
            const Floats4 xyCD = __builtin_shufflevector(c, d, 0, 4, 1, 5);
            const Floats4 zrAB = __builtin_shufflevector(a, b, 2, 6, 3, 7);
            const Floats4 zrCD = __builtin_shufflevector(c, d, 2, 6, 3, 7);
            out[0] = __builtin_shufflevector(xyAB, xyCD, 0, 1, 4, 5);
            out[1] = __builtin_shufflevector(xyAB, xyCD, 2, 3, 6, 7);
            out[2] = __builtin_shufflevector(zrAB, zrCD, 0, 1, 4, 5);
            out[3] = __builtin_shufflevector(zrAB, zrCD, 2, 3, 6, 7);
        };
        Floats4 first4[4], last4[4];
        transpose(q[0], q[1], q[2], q[3], first4);
        transpose(q[4], q[5], q[6], q[7], last4);
        Floats8 values[4];
        for (int v = 0; v < 4; ++v) {
            values[v] = __builtin_shufflevector(first4[v], last4[v], 0, 1, 2, 3, 4, 5, 6, 7);
        }
        unsigned bits = reachBits(values, values[3], low, high);
        if (count - l < 8) {
            bits &= (1u << (count - l)) - 1;
        }
        for (; bits != 0; bits &= bits - 1) {
            reaching[selected++] = first + l + std::uint32_t(__builtin_ctz(bits));
        }
    }
    return selected;
}

struct SimpleLight {
    float x, y, z, rangeSquared;
    float attenuation1;
    float ambient[3];
};

// What pointLoopBody adds for one light that attenuates as a1 d, on a group of lanes: the same
// operations in the same order, so the same bits (with a0 = a2 = 0 the general denominator
// a0 + a1 d + a2 d^2 is a1 d exactly, and above the smallest denominator since a1 kNearest is).
template <class Lanes>
__attribute__((always_inline)) inline void addSimpleLight(const SimpleLight& light, Lanes x,
                                                          Lanes y, Lanes z, Lanes sum[3]) {
    const Lanes tx = light.x - x, ty = light.y - y, tz = light.z - z;
    const Lanes distanceSquared = tx * tx + ty * ty + tz * tz;
    Lanes distance = squareRoots(distanceSquared);
    distance = distance > kNearest ? distance : Lanes{} + kNearest;
    const Lanes attenuation = 1.0f / (light.attenuation1 * distance);
    // NaN distances fail the comparison: nothing for them.
    const Lanes share = distanceSquared <= light.rangeSquared ? attenuation : Lanes{};
    sum[0] += share * light.ambient[0];
    sum[1] += share * light.ambient[1];
    sum[2] += share * light.ambient[2];
}

template <class Lanes> __attribute__((always_inline)) inline Lanes loadLanes(const float* values) {
    Lanes v;
    std::memcpy(&v, values, sizeof v);
    return v;
}

template <class Lanes>
__attribute__((always_inline)) inline void storeLanes(float* values, Lanes v) {
    std::memcpy(values, &v, sizeof v);
}

// Vertices in groups (as many as Lanes holds) against every light of the list, the sums kept in
// registers instead of read and written back once per light. With fresh, the sums start at zero
// instead of at what the run holds. Each vertex adds the same values in the same order whatever
// the width of the groups.
template <class Lanes>
__attribute__((always_inline)) inline void
ambientOverDistance(const SimpleLight* lights, int lightCount, const LightingRun& run, bool fresh) {
    constexpr int kWidth = int(sizeof(Lanes) / sizeof(float));
    int i = 0;
    // Two groups at a time: each light's values are loaded once for both, and the two groups'
    // sums are independent, so neither waits on the other's additions.
    for (; i + 2 * kWidth <= run.count; i += 2 * kWidth) {
        Lanes x[2], y[2], z[2], sum[2][3];
        for (int g = 0; g < 2; ++g) {
            x[g] = loadLanes<Lanes>(run.px + i + kWidth * g);
            y[g] = loadLanes<Lanes>(run.py + i + kWidth * g);
            z[g] = loadLanes<Lanes>(run.pz + i + kWidth * g);
            for (int c = 0; c < 3; ++c) {
                sum[g][c] = fresh ? Lanes{} : loadLanes<Lanes>(run.ambient[c] + i + kWidth * g);
            }
        }
        for (int l = 0; l < lightCount; ++l) {
            addSimpleLight(lights[l], x[0], y[0], z[0], sum[0]);
            addSimpleLight(lights[l], x[1], y[1], z[1], sum[1]);
        }
        for (int g = 0; g < 2; ++g) {
            for (int c = 0; c < 3; ++c) {
                storeLanes(run.ambient[c] + i + kWidth * g, sum[g][c]);
            }
        }
    }
    // The last few vertices a group at a time, the lanes past the run repeating its last vertex.
    for (; i < run.count; i += kWidth) {
        Lanes x, y, z, sum[3];
        for (int j = 0; j < kWidth; ++j) {
            const int at = std::min(i + j, run.count - 1);
            x[j] = run.px[at];
            y[j] = run.py[at];
            z[j] = run.pz[at];
            for (int c = 0; c < 3; ++c) {
                sum[c][j] = fresh ? 0.0f : run.ambient[c][at];
            }
        }
        for (int l = 0; l < lightCount; ++l) {
            addSimpleLight(lights[l], x, y, z, sum);
        }
        for (int j = 0; j < kWidth && i + j < run.count; ++j) {
            for (int c = 0; c < 3; ++c) {
                run.ambient[c][i + j] = sum[c][j];
            }
        }
    }
}

void ambientOverDistancePortable(const SimpleLight* lights, int lightCount, const LightingRun& run,
                                 bool fresh) {
    ambientOverDistance<Floats8>(lights, lightCount, run, fresh);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void ambientOverDistanceAvx2(const SimpleLight* lights,
                                                             int lightCount, const LightingRun& run,
                                                             bool fresh) {
    ambientOverDistance<Floats8>(lights, lightCount, run, fresh);
}

using Floats16 = float __attribute__((vector_size(64)));

__attribute__((target("avx512f"))) void ambientOverDistanceAvx512(const SimpleLight* lights,
                                                                  int lightCount,
                                                                  const LightingRun& run,
                                                                  bool fresh) {
    ambientOverDistance<Floats16>(lights, lightCount, run, fresh);
}
#endif

int reachingPortable(const LightRecord* lights, std::uint32_t first, std::uint32_t count,
                     const float low[3], const float high[3], std::uint32_t* reaching) {
    return reachingBody(lights, first, count, low, high, reaching);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) int reachingAvx2(const LightRecord* lights, std::uint32_t first,
                                                 std::uint32_t count, const float low[3],
                                                 const float high[3], std::uint32_t* reaching) {
    return reachingBody(lights, first, count, low, high, reaching);
}

bool hasAvx2() {
    static const bool supported = processorFeatures().avx2;
    return supported;
}

bool hasAvx512() {
    static const bool supported = processorFeatures().avx512;
    return supported;
}
#endif

} // namespace

LightingKernel fastestLightingKernel() {
    static const LightingKernel fastest = runs(LightingKernel::Avx512) ? LightingKernel::Avx512
                                          : runs(LightingKernel::Avx2) ? LightingKernel::Avx2
                                                                       : LightingKernel::Portable;
    return fastest;
}

bool runs(LightingKernel kernel) {
#if defined(__x86_64__)
    switch (kernel) {
    case LightingKernel::Portable:
        return true;
    case LightingKernel::Avx2:
        return hasAvx2();
    case LightingKernel::Avx512:
        return hasAvx2() && hasAvx512();
    }
    return false;
#else
    return kernel == LightingKernel::Portable;
#endif
}

void accumulateLight(const LightRecord& light, const LightingRun& run, bool withDiffuse,
                     LightingKernel kernel) {
#if defined(__x86_64__)
    if (usesAvx2(kernel)) {
        if (withDiffuse) {
            pointLoopAvx2<true>(light, run);
        } else {
            pointLoopAvx2<false>(light, run);
        }
        return;
    }
#else
    (void)kernel;
#endif
    if (withDiffuse) {
        pointLoopPortable<true>(light, run);
    } else {
        pointLoopPortable<false>(light, run);
    }
}

int accumulateAmbientLights(const LightRecord* lights, std::uint32_t* indices, int count,
                            const LightingRun& run, LightingKernel kernel, bool sumsUnset) {
    // Every kernel takes the same lights here, so that each vertex adds its lights in the same
    // order on every kernel: the same sums to the last bit.
    auto addBatch = [&](const SimpleLight* batch, int batched, bool fresh) {
#if defined(__x86_64__)
        if (kernel == LightingKernel::Avx512) {
            ambientOverDistanceAvx512(batch, batched, run, fresh);
            return;
        }
        if (kernel == LightingKernel::Avx2) {
            ambientOverDistanceAvx2(batch, batched, run, fresh);
            return;
        }
#else
        (void)kernel;
#endif
        ambientOverDistancePortable(batch, batched, run, fresh);
    };
    constexpr int kBatch = 64;
    SimpleLight batch[kBatch];
    int batched = 0;
    int left = 0;
    bool fresh = sumsUnset;
    for (int k = 0; k < count; ++k) {
        const LightRecord& light = lights[indices[k]];
        // a1 must be large enough that a1 kNearest stays above the smallest denominator, or the
        // general loop would clamp where this does not.
        const bool simple = light.attenuation0 == 0.0f && light.attenuation2 == 0.0f &&
                            light.attenuation1 * kNearest > kSmallestDenominator;
        if (!simple) {
            indices[left++] = indices[k];
            continue;
        }
        batch[batched++] = {light.x,
                            light.y,
                            light.z,
                            light.rangeSquared,
                            light.attenuation1,
                            {light.ambient[0], light.ambient[1], light.ambient[2]}};
        if (batched == kBatch) {
            addBatch(batch, batched, fresh);
            fresh = false;
            batched = 0;
        }
    }
    if (batched > 0) {
        addBatch(batch, batched, fresh);
        fresh = false;
    }
    if (fresh) {
        for (int c = 0; c < 3; ++c) {
            std::memset(run.ambient[c], 0, sizeof(float) * std::size_t(run.count));
        }
    }
    return left;
}

int selectLightsReachingBox(const LightRecord* lights, std::uint32_t first, std::uint32_t count,
                            const float low[3], const float high[3], std::uint32_t* reaching,
                            LightingKernel kernel) {
#if defined(__x86_64__)
    if (usesAvx2(kernel)) {
        return reachingAvx2(lights, first, count, low, high, reaching);
    }
#else
    (void)kernel;
#endif
    return reachingPortable(lights, first, count, low, high, reaching);
}

bool lightReachesBox(const LightRecord& light, const float low[3], const float high[3]) {
    const float centre[3] = {light.x, light.y, light.z};
    float distanceSquared = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float below = low[axis] - centre[axis];
        const float above = centre[axis] - high[axis];
        const float outside = std::max(0.0f, std::max(below, above));
        distanceSquared += outside * outside;
    }
    return distanceSquared <= light.rangeSquared;
}

} // namespace d3d9sw
