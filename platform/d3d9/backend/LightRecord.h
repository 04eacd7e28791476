#pragma once
// One enabled light as the vertex stage uses it: in view space, colours as floats.

namespace d3d9sw {

struct LightRecord {
    bool directional;
    // Point light: position in view space. Directional light: unit vector towards the light.
    float x, y, z;
    float range;
    float rangeSquared;
    float attenuation0, attenuation1, attenuation2;
    float diffuse[3];
    float ambient[3];
};

} // namespace d3d9sw
