#pragma once
// The device's lighting written plainly, one vertex and one light at a time. This is the
// definition: every fast path of the vertex stage is an optimisation that must give what
// this gives (the tests hold them to it).
//
// For a vertex at P with normal N (view space, used as given: its length scales the diffuse
// part) and a point light at L:
//   d = |L - P|; nothing from the light unless d^2 <= Range^2 (a position that is not finite
//   gets nothing, as every comparison with a NaN fails);
//   attenuation = 1 / max(a0 + a1 d' + a2 d'^2, kSmallestDenominator), d' = max(d, kNearest);
//   ambient sum  += attenuation x light ambient;
//   diffuse sum  += attenuation x light diffuse x max(0, N . (L - P) / d'), a NaN counting as 0;
// colour = emissive + material ambient x (global ambient + ambient sum) + material diffuse x
// diffuse sum, each channel clamped to [0, 1], a NaN becoming 0.
// A vertex on a light is thus lit as one a hair's breadth from it, the same on every path and
// every processor: saturated in the light's colours, without diffuse part.

#include "platform/d3d9/backend/DrawState.h"
#include "platform/d3d9/backend/LightRecord.h"
#include "platform/d3d9/backend/Quantize.h"

namespace d3d9sw {

// Closer to a light than this, a vertex is lit as if it were this close.
constexpr float kNearest = 1e-15f;
// Keeps the attenuation finite for any attenuation factors.
constexpr float kSmallestDenominator = 1e-30f;

// The vertex's colour, channels in [0, 1]; lights are the draw's enabled lights.
void referenceVertexColour(const DrawState& state, const LightRecord* lights, int lightCount,
                           const float position[3], const float normal[3], float rgb[3]);

// One light's share of the sums, as above; adds to ambient[3] and diffuse[3].
void referenceLightShare(const LightRecord& light, const float position[3], const float normal[3],
                         float ambient[3], float diffuse[3]);

} // namespace d3d9sw
