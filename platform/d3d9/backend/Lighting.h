#pragma once
// The fixed-function light sum, one light at a time over a run of view-space vertices (laid out
// as separate arrays so the loops vectorise). What it computes is LightingReference's.

#include <cstdint>

#include "platform/d3d9/backend/LightRecord.h"

namespace d3d9sw {

struct LightingRun {
    int count;
    const float* px;
    const float* py;
    const float* pz;
    const float* nx;
    const float* ny;
    const float* nz;
    // Sums of attenuated light ambient and of attenuated diffuse x max(0, N . L), per channel.
    float* ambient[3];
    float* diffuse[3];
};

// The loops are built for any x86-64 (or other) processor and with AVX2; Avx512 is the AVX2
// kernel with the ambient sums of the lights that attenuate as a1 d sixteen vertices wide
// (AVX-512F), where the square roots and divisions, which bound that loop, go through twice as
// many lanes in the same time. All give the same sums to the last bit: the same operations in
// the same order, never fused.
enum class LightingKernel { Portable, Avx2, Avx512 };

// The fastest kernel this processor runs.
LightingKernel fastestLightingKernel();
// Whether this processor runs the kernel.
bool runs(LightingKernel kernel);
// Whether the kernel takes the AVX2 loops (Avx512 does too, but for the ambient sums).
inline bool usesAvx2(LightingKernel kernel) {
    return kernel != LightingKernel::Portable;
}

// Adds one light's ambient and, when withDiffuse, diffuse part to the run's sums. Normals are
// used as given: their length scales the diffuse part. Nothing is added beyond the light's range.
void accumulateLight(const LightRecord& light, const LightingRun& run, bool withDiffuse,
                     LightingKernel kernel);

// For a run without diffuse part: adds the lights among lights[indices[0 .. count - 1]] that
// attenuate as a1 d (the system's) all at once, and moves the indices of the others to the
// front of indices; returns how many are left for accumulateLight. Each sum is what
// accumulateLight would make of the same lights. With sumsUnset the run's ambient sums hold nothing
// yet and are set, not added to (to zero when no light is added).
int accumulateAmbientLights(const LightRecord* lights, std::uint32_t* indices, int count,
                            const LightingRun& run, LightingKernel kernel, bool sumsUnset = false);

// False when the light cannot reach any point of the box [low, high] (its range sphere misses
// it); such a light adds nothing to the box's vertices.
bool lightReachesBox(const LightRecord& light, const float low[3], const float high[3]);

// The indices of those of lights[first .. first + count - 1] that reach the box, as
// lightReachesBox decides, in order into reaching; returns how many.
int selectLightsReachingBox(const LightRecord* lights, std::uint32_t first, std::uint32_t count,
                            const float low[3], const float high[3], std::uint32_t* reaching,
                            LightingKernel kernel);

} // namespace d3d9sw
