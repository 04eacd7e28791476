#include "platform/d3d9/backend/Lighting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/d3d9/backend/LightingReference.h"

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
D3D9SW_POINT_LOOP(pointLoopAvx2, __attribute__((target("avx2,fma"))))
#endif
#undef D3D9SW_POINT_LOOP

#if defined(__x86_64__)
using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = int __attribute__((vector_size(32)));

struct SimpleLight {
    float x, y, z, rangeSquared;
    float colour[3]; // ambient / a1
};

// 1 / d of eight distances squared, kept away from the estimate's NaN edges first.
__attribute__((target("avx2,fma"), always_inline)) inline Floats8
inverseDistance(Floats8 distanceSquared) {
    constexpr float kNearestSquared = kNearest * kNearest;
    Floats8 bounded = distanceSquared > kNearestSquared ? distanceSquared : kNearestSquared;
    bounded = bounded < FLT_MAX ? bounded : FLT_MAX;
    const Floats8 estimate = __builtin_ia32_rsqrtps256(bounded);
    return estimate * (1.5f - 0.5f * bounded * estimate * estimate);
}

// Vertices in groups of eight against every light of the list, the sums kept in registers.
// 1 / d comes from the processor's reciprocal square root refined by one Newton step (relative
// error near 1e-7, far below an 8-bit colour step). d^2 is kept between kNearest^2 and the
// largest float first: the estimate of 1 / sqrt(0) is infinite and of 1 / sqrt(infinity) zero,
// and the Newton step would turn either into a NaN.
// With fresh, the sums start at zero instead of at what the run holds.
__attribute__((target("avx2,fma"))) void ambientOverDistanceAvx2(const SimpleLight* lights,
                                                                 int lightCount,
                                                                 const LightingRun& run,
                                                                 bool fresh) {
    int i = 0;
    // Sixteen vertices at a time: each light's values are loaded once for two groups of eight,
    // and the two groups' sums are independent, so neither waits on the other's additions.
    for (; i + 16 <= run.count; i += 16) {
        Floats8 x[2], y[2], z[2], sum[2][3];
        for (int g = 0; g < 2; ++g) {
            std::memcpy(&x[g], run.px + i + 8 * g, sizeof x[g]);
            std::memcpy(&y[g], run.py + i + 8 * g, sizeof y[g]);
            std::memcpy(&z[g], run.pz + i + 8 * g, sizeof z[g]);
            for (int c = 0; c < 3; ++c) {
                sum[g][c] = Floats8{};
                if (!fresh) {
                    std::memcpy(&sum[g][c], run.ambient[c] + i + 8 * g, sizeof sum[g][c]);
                }
            }
        }
        for (int l = 0; l < lightCount; ++l) {
            const SimpleLight& light = lights[l];
            for (int g = 0; g < 2; ++g) {
                const Floats8 tx = light.x - x[g], ty = light.y - y[g], tz = light.z - z[g];
                const Floats8 distanceSquared = tx * tx + ty * ty + tz * tz;
                // NaN distances fail the comparison: nothing for them.
                const Ints8 inRange = distanceSquared <= light.rangeSquared;
                const Floats8 share = inRange ? inverseDistance(distanceSquared) : Floats8{};
                sum[g][0] += share * light.colour[0];
                sum[g][1] += share * light.colour[1];
                sum[g][2] += share * light.colour[2];
            }
        }
        for (int g = 0; g < 2; ++g) {
            for (int c = 0; c < 3; ++c) {
                std::memcpy(run.ambient[c] + i + 8 * g, &sum[g][c], sizeof sum[g][c]);
            }
        }
    }
    for (; i + 8 <= run.count; i += 8) {
        Floats8 x, y, z, sum[3];
        std::memcpy(&x, run.px + i, sizeof x);
        std::memcpy(&y, run.py + i, sizeof y);
        std::memcpy(&z, run.pz + i, sizeof z);
        for (int c = 0; c < 3; ++c) {
            sum[c] = Floats8{};
            if (!fresh) {
                std::memcpy(&sum[c], run.ambient[c] + i, sizeof sum[c]);
            }
        }
        for (int l = 0; l < lightCount; ++l) {
            const SimpleLight& light = lights[l];
            const Floats8 tx = light.x - x, ty = light.y - y, tz = light.z - z;
            const Floats8 distanceSquared = tx * tx + ty * ty + tz * tz;
            const Ints8 inRange = distanceSquared <= light.rangeSquared;
            const Floats8 share = inRange ? inverseDistance(distanceSquared) : Floats8{};
            sum[0] += share * light.colour[0];
            sum[1] += share * light.colour[1];
            sum[2] += share * light.colour[2];
        }
        for (int c = 0; c < 3; ++c) {
            std::memcpy(run.ambient[c] + i, &sum[c], sizeof sum[c]);
        }
    }
    // The last few vertices as the reference has them.
    for (; i < run.count; ++i) {
        if (fresh) {
            for (int c = 0; c < 3; ++c) {
                run.ambient[c][i] = 0.0f;
            }
        }
        for (int l = 0; l < lightCount; ++l) {
            const SimpleLight& light = lights[l];
            const float tx = light.x - run.px[i], ty = light.y - run.py[i],
                        tz = light.z - run.pz[i];
            const float distanceSquared = tx * tx + ty * ty + tz * tz;
            if (!(distanceSquared <= light.rangeSquared)) {
                continue;
            }
            const float share = 1.0f / std::max(std::sqrt(distanceSquared), kNearest);
            for (int c = 0; c < 3; ++c) {
                run.ambient[c][i] += share * light.colour[c];
            }
        }
    }
}

bool hasAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported;
}
#endif

} // namespace

LightingKernel fastestLightingKernel() {
    return runs(LightingKernel::Avx2) ? LightingKernel::Avx2 : LightingKernel::Portable;
}

bool runs(LightingKernel kernel) {
#if defined(__x86_64__)
    return kernel == LightingKernel::Portable || hasAvx2();
#else
    return kernel == LightingKernel::Portable;
#endif
}

void accumulateLight(const LightRecord& light, const LightingRun& run, bool withDiffuse,
                     LightingKernel kernel) {
#if defined(__x86_64__)
    if (kernel == LightingKernel::Avx2) {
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
    auto clearSums = [&] {
        for (int c = 0; c < 3; ++c) {
            std::memset(run.ambient[c], 0, sizeof(float) * std::size_t(run.count));
        }
    };
#if defined(__x86_64__)
    if (kernel != LightingKernel::Avx2) {
        if (sumsUnset) {
            clearSums();
        }
        return count;
    }
    constexpr int kBatch = 64;
    SimpleLight batch[kBatch];
    int batched = 0;
    int left = 0;
    bool fresh = sumsUnset;
    for (int k = 0; k < count; ++k) {
        const LightRecord& light = lights[indices[k]];
        // 1 / (a1 d) for d >= kNearest; a1 must be large enough that a1 kNearest stays above
        // the smallest denominator, or the reference would clamp where this does not.
        const bool simple = light.attenuation0 == 0.0f && light.attenuation2 == 0.0f &&
                            light.attenuation1 * kNearest > kSmallestDenominator;
        if (!simple) {
            indices[left++] = indices[k];
            continue;
        }
        const float scale = 1.0f / light.attenuation1;
        batch[batched++] = {
            light.x,
            light.y,
            light.z,
            light.rangeSquared,
            {light.ambient[0] * scale, light.ambient[1] * scale, light.ambient[2] * scale}};
        if (batched == kBatch) {
            ambientOverDistanceAvx2(batch, batched, run, fresh);
            fresh = false;
            batched = 0;
        }
    }
    if (batched > 0) {
        ambientOverDistanceAvx2(batch, batched, run, fresh);
        fresh = false;
    }
    if (fresh) {
        clearSums();
    }
    return left;
#else
    (void)lights;
    (void)indices;
    (void)kernel;
    if (sumsUnset) {
        clearSums();
    }
    return count;
#endif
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
