/*
 * Checks component-wise addition, exact equality, the zero default and the tightly packed layout
 * of vectors in memory.
 */
#include "math/Vector3.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(Vector3, AddsComponentByComponent) {
    Vector3 a(1.0f, 2.0f, 3.0f);
    Vector3 b(0.5f, -4.0f, 10.0f);
    EXPECT_EQ(a + b, Vector3(1.5f, -2.0f, 13.0f));
    a += b;
    EXPECT_EQ(a, Vector3(1.5f, -2.0f, 13.0f));
    EXPECT_EQ(Vector3(), Vector3(0.0f, 0.0f, 0.0f));
}

TEST(Vector3, ArrayIsAPlainRunOfFloats) {
    Vector3 vectors[2] = {Vector3(1, 2, 3), Vector3(4, 5, 6)};
    float floats[6];
    // Both must be 24 bytes; padding in Vector3 would shift the floats copied below.
    static_assert(sizeof vectors == sizeof floats);
    std::memcpy(floats, vectors, sizeof floats);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(floats[i], static_cast<float>(i + 1));
    }
}

} // namespace
