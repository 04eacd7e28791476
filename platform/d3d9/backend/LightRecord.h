#pragma once
// One enabled point light as the vertex stage uses it: in view space, colours as floats.

namespace d3d9sw {

struct LightRecord {
    float x, y, z; // position in view space
    float rangeSquared;
    float attenuation0, attenuation1, attenuation2;
    float diffuse[3];
    float ambient[3];
};

} // namespace d3d9sw
