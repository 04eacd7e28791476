#include "platform/d3d9/backend/Lighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d9sw {
namespace {

// Keeps 1 / (a0 + a1 d + a2 d^2) finite where a vertex sits on the light.
constexpr float kSmallestDenominator = 1e-20f;

// The arrays are parameters, not fields, so the compiler can see that they do not overlap.
template <bool WithDiffuse>
__attribute__((target_clones("avx2", "default"))) void
pointLoop(const LightRecord& light, int count, const float* __restrict px,
          const float* __restrict py, const float* __restrict pz, const float* __restrict nx,
          const float* __restrict ny, const float* __restrict nz, float* __restrict sumAr,
          float* __restrict sumAg, float* __restrict sumAb, float* __restrict sumDr,
          float* __restrict sumDg, float* __restrict sumDb) {
    const float lx = light.x, ly = light.y, lz = light.z;
    const float a0 = light.attenuation0, a1 = light.attenuation1, a2 = light.attenuation2;
    const float rangeSquared = light.rangeSquared;
    const float ar = light.ambient[0], ag = light.ambient[1], ab = light.ambient[2];
    const float dr = light.diffuse[0], dg = light.diffuse[1], db = light.diffuse[2];
    // Written without branches (every choice a select) so that it vectorises.
    for (int i = 0; i < count; ++i) {
        const float tx = lx - px[i];
        const float ty = ly - py[i];
        const float tz = lz - pz[i];
        const float distanceSquared = tx * tx + ty * ty + tz * tz;
        const float distance = std::sqrt(distanceSquared);
        float denominator = a0 + a1 * distance + a2 * distanceSquared;
        denominator = denominator > kSmallestDenominator ? denominator : kSmallestDenominator;
        float attenuation = 1.0f / denominator;
        // A NaN distance fails the comparison too, so such a vertex gets nothing.
        attenuation = distanceSquared <= rangeSquared ? attenuation : 0.0f;
        sumAr[i] += attenuation * ar;
        sumAg[i] += attenuation * ag;
        sumAb[i] += attenuation * ab;
        if constexpr (WithDiffuse) {
            const float normalDotTowards = nx[i] * tx + ny[i] * ty + nz[i] * tz;
            const float safeDistance = distance > 1e-30f ? distance : 1e-30f;
            const float lit = attenuation * normalDotTowards / safeDistance;
            const float strength = lit > 0.0f ? lit : 0.0f;
            sumDr[i] += strength * dr;
            sumDg[i] += strength * dg;
            sumDb[i] += strength * db;
        }
    }
}

#if defined(__x86_64__)
using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = int __attribute__((vector_size(32)));

struct SimpleLight {
    float x, y, z, rangeSquared;
    float colour[3]; // ambient / a1
};

// Eight vertices at a time against every light of the list, the sums kept in registers.
// 1 / d comes from the processor's reciprocal square root refined by one Newton step (relative
// error near 1e-7, far below an 8-bit colour step). A vertex on a light gets an infinite share,
// which the colour clamp turns into 1 (or 0 for a channel the light does not have).
__attribute__((target("avx2"))) void
ambientOverDistanceAvx2(const SimpleLight* lights, int lightCount, const LightingRun& run) {
    int i = 0;
    for (; i + 8 <= run.count; i += 8) {
        Floats8 x, y, z, sum[3];
        std::memcpy(&x, run.px + i, sizeof x);
        std::memcpy(&y, run.py + i, sizeof y);
        std::memcpy(&z, run.pz + i, sizeof z);
        for (int c = 0; c < 3; ++c) {
            std::memcpy(&sum[c], run.ambient[c] + i, sizeof sum[c]);
        }
        for (int l = 0; l < lightCount; ++l) {
            const SimpleLight& light = lights[l];
            const Floats8 tx = light.x - x, ty = light.y - y, tz = light.z - z;
            const Floats8 distanceSquared = tx * tx + ty * ty + tz * tz;
            Floats8 inverse = __builtin_ia32_rsqrtps256(distanceSquared);
            inverse = inverse * (1.5f - 0.5f * distanceSquared * inverse * inverse);
            // NaN distances fail the comparison: nothing for them.
            const Ints8 inRange = distanceSquared <= light.rangeSquared;
            const Floats8 share = inRange ? inverse : Floats8{};
            sum[0] += share * light.colour[0];
            sum[1] += share * light.colour[1];
            sum[2] += share * light.colour[2];
        }
        for (int c = 0; c < 3; ++c) {
            std::memcpy(run.ambient[c] + i, &sum[c], sizeof sum[c]);
        }
    }
    for (; i < run.count; ++i) {
        for (int l = 0; l < lightCount; ++l) {
            const SimpleLight& light = lights[l];
            const float tx = light.x - run.px[i], ty = light.y - run.py[i],
                        tz = light.z - run.pz[i];
            const float distanceSquared = tx * tx + ty * ty + tz * tz;
            const float share =
                distanceSquared <= light.rangeSquared ? 1.0f / std::sqrt(distanceSquared) : 0.0f;
            for (int c = 0; c < 3; ++c) {
                run.ambient[c][i] += share * light.colour[c];
            }
        }
    }
}

bool hasAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

template <bool WithDiffuse> void accumulatePoint(const LightRecord& light, const LightingRun& run) {
    pointLoop<WithDiffuse>(light, run.count, run.px, run.py, run.pz, run.nx, run.ny, run.nz,
                           run.ambient[0], run.ambient[1], run.ambient[2], run.diffuse[0],
                           run.diffuse[1], run.diffuse[2]);
}

void accumulateDirectional(const LightRecord& light, const LightingRun& run, bool withDiffuse) {
    for (int i = 0; i < run.count; ++i) {
        run.ambient[0][i] += light.ambient[0];
        run.ambient[1][i] += light.ambient[1];
        run.ambient[2][i] += light.ambient[2];
    }
    if (!withDiffuse) {
        return;
    }
    for (int i = 0; i < run.count; ++i) {
        const float lit = run.nx[i] * light.x + run.ny[i] * light.y + run.nz[i] * light.z;
        const float strength = lit > 0.0f ? lit : 0.0f;
        run.diffuse[0][i] += strength * light.diffuse[0];
        run.diffuse[1][i] += strength * light.diffuse[1];
        run.diffuse[2][i] += strength * light.diffuse[2];
    }
}

} // namespace

void accumulateLight(const LightRecord& light, const LightingRun& run, bool withDiffuse) {
    if (light.directional) {
        accumulateDirectional(light, run, withDiffuse);
    } else if (withDiffuse) {
        accumulatePoint<true>(light, run);
    } else {
        accumulatePoint<false>(light, run);
    }
}

int accumulateAmbientLights(const LightRecord* lights, std::uint32_t* indices, int count,
                            const LightingRun& run) {
#if defined(__x86_64__)
    if (!hasAvx2()) {
        return count;
    }
    constexpr int kBatch = 64;
    SimpleLight batch[kBatch];
    int batched = 0;
    int left = 0;
    for (int k = 0; k < count; ++k) {
        const LightRecord& light = lights[indices[k]];
        const bool simple = !light.directional && light.attenuation0 == 0.0f &&
                            light.attenuation2 == 0.0f && light.attenuation1 > 0.0f;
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
            ambientOverDistanceAvx2(batch, batched, run);
            batched = 0;
        }
    }
    if (batched > 0) {
        ambientOverDistanceAvx2(batch, batched, run);
    }
    return left;
#else
    (void)lights;
    (void)indices;
    (void)run;
    return count;
#endif
}

bool lightReachesBox(const LightRecord& light, const float low[3], const float high[3]) {
    if (light.directional) {
        return true;
    }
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
