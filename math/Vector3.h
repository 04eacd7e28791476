#pragma once
// A plain three-float vector: positions, displacements, normals. Its memory layout is that of
// three consecutive floats x, y, z, so it can be handed to the matrix functions and stored in
// vertex buffers as it is.

#include <cstddef>
#include <type_traits>

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    constexpr Vector3 operator+(const Vector3& other) const {
        return Vector3(x + other.x, y + other.y, z + other.z);
    }
    constexpr Vector3& operator+=(const Vector3& other) {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    constexpr bool operator==(const Vector3& other) const = default;
};

static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 is exactly three floats");
static_assert(offsetof(Vector3, x) == 0 && offsetof(Vector3, y) == sizeof(float) &&
                  offsetof(Vector3, z) == 2 * sizeof(float),
              "Vector3 holds x, y, z in that order without padding");
static_assert(std::is_standard_layout_v<Vector3> && std::is_trivially_copyable_v<Vector3>,
              "Vector3 can be copied as raw memory");
