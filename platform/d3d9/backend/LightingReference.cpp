/*
 * Adds up each light's attenuated ambient and diffuse shares for one vertex, then mixes the sums
 * with the material and clamps once at the end. referenceLightShare adds to its outputs without
 * clearing them, so referenceVertexColour zeroes both sums before looping over the lights.
 */
#include "platform/d3d9/backend/LightingReference.h"

#include <algorithm>
#include <cmath>

namespace d3d9sw {

void referenceLightShare(const LightRecord& light, const float position[3], const float normal[3],
                         float ambient[3], float diffuse[3]) {
    const float towards[3] = {light.x - position[0], light.y - position[1], light.z - position[2]};
    const float distanceSquared =
        towards[0] * towards[0] + towards[1] * towards[1] + towards[2] * towards[2];
    // Written as a negated <= so that a NaN distance returns here too; a vertex exactly at the
    // range is still lit.
    if (!(distanceSquared <= light.rangeSquared)) {
        return;
    }
    // The floor keeps the cosine's division away from zero when the vertex sits on the light.
    const float distance = std::max(std::sqrt(distanceSquared), kNearest);
    const float denominator = light.attenuation0 + light.attenuation1 * distance +
                              light.attenuation2 * distance * distance;
    // With factors 0, 0.5, 0 and distance 4 the denominator is 2 and the attenuation 0.5.
    const float attenuation = 1.0f / std::max(denominator, kSmallestDenominator);
    const float cosine =
        (normal[0] * towards[0] + normal[1] * towards[1] + normal[2] * towards[2]) / distance;
    const float lit = cosine > 0.0f ? cosine : 0.0f; // also 0 for a NaN
    for (int c = 0; c < 3; ++c) {
        ambient[c] += attenuation * light.ambient[c];
        diffuse[c] += attenuation * lit * light.diffuse[c];
    }
}

void referenceVertexColour(const DrawState& state, const LightRecord* lights, int lightCount,
                           const float position[3], const float normal[3], float rgb[3]) {
    float ambient[3] = {0, 0, 0};
    float diffuse[3] = {0, 0, 0};
    for (int l = 0; l < lightCount; ++l) {
        referenceLightShare(lights[l], position, normal, ambient, diffuse);
    }
    for (int c = 0; c < 3; ++c) {
        rgb[c] = clampUnit(state.materialEmissive[c] +
                           state.materialAmbient[c] * (state.globalAmbient[c] + ambient[c]) +
                           state.materialDiffuse[c] * diffuse[c]);
    }
}

} // namespace d3d9sw
