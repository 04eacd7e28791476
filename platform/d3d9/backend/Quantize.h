#pragma once
// The device's conversions of floats to what its planes store, in one place so that clears,
// points and triangles agree to the last bit.

#include <cstdint>

namespace d3d9sw {

// [0, 1], a NaN becoming 0.
inline float clampUnit(float value) {
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// z in [0, 1] to the 16-bit depth of the surface (0 .. 65535).
inline std::uint16_t depthValue(float z) {
    return std::uint16_t(z * 65535.0f + 0.5f);
}

// Channels in [0, 1] to 0x00RRGGBB.
inline std::uint32_t packColor(float r, float g, float b) {
    return (std::uint32_t(r * 255.0f + 0.5f) << 16) | (std::uint32_t(g * 255.0f + 0.5f) << 8) |
           std::uint32_t(b * 255.0f + 0.5f);
}

} // namespace d3d9sw
