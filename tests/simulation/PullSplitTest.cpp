/*
 * Checks the two ways of splitting a pull into x, y and z components: splitPullWithAngles, which
 * serves as the reference, and splitPullAngleFree. Fixed cases give both the same expected
 * vectors; random separations then compare one with the other over a wide range of sizes. The last
 * test takes pulls near the top of the float range.
 */
#include "simulation/PullSplit.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "math/Random.h"

namespace {

constexpr float kPull = 0.75f;
// The sine of 45 degrees, about 0.7071, which is the share of each axis when two separations are
// equal.
const float kQuarter = std::sin(std::numbers::pi_v<float> / 4.0f);

struct SplitCase {
    float dx, dy, dz;
    Vector3 expected; // in units of the pull
};

// The worked cases, and their mirror images: every component points back towards the attractor.
const SplitCase kCases[] = {
    {3, 0, 0, {-1, 0, 0}},
    {-3, 0, 0, {1, 0, 0}},
    {0, 0, 2, {0, 0, -1}},
    {0, 0, -2, {0, 0, 1}},
    {0, 2, 2, {0, -kQuarter, -kQuarter}},
    {0, -2, 2, {0, kQuarter, -kQuarter}},
    {1, 0, 1, {-1, 0, -kQuarter}},
    {-1, 0, -1, {1, 0, kQuarter}},
    {2, 2, 0, {-kQuarter, -kQuarter, 0}},
    {-2, 2, 0, {kQuarter, -kQuarter, 0}},
    {2, -2, 0, {-kQuarter, kQuarter, 0}},
};

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(PullSplit, WorkedCasesBothWays) {
    for (const SplitCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy << ", " << c.dz);
        Vector3 expected(c.expected.x * kPull, c.expected.y * kPull, c.expected.z * kPull);
        expectNear(splitPullWithAngles(kPull, c.dx, c.dy, c.dz), expected, 1e-6f);
        expectNear(splitPullAngleFree(kPull, c.dx, c.dy, c.dz), expected, 1e-6f);
    }
}

TEST(PullSplit, FirstCaseIsStrongerThanThePullWhenDzIsNotZero) {
    // The parts are -1 along x and -0.7071 along z, so the length is the root of 1 + 0.5, about
    // 1.2247, and not 1.
    Vector3 f = splitPullWithAngles(1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z), 1.2247449f, 1e-6f);
    // The second case is an exact split.
    Vector3 g = splitPullWithAngles(1.0f, 0.0f, 3.0f, -4.0f);
    EXPECT_NEAR(std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z), 1.0f, 1e-6f);
}

// The angle-free form agrees with the arc-tangent formulas within float rounding, over
// separations of every size and sign, including an axis that is exactly 0 or nearly so.
TEST(PullSplit, AngleFreeMatchesTheArcTangentFormulas) {
    // The squares of the smallest scales are lost in a float (1e-30 gives 1e-60), while 1e18
    // squared is 1e36 and still fits.
    const float scales[] = {1e-30f, 1e-19f, 1e-6f, 0.01f, 1.0f, 20.0f, 1e6f, 1e18f};
    seedRandom(4242);
    int compared = 0;
    for (float sx : scales) {
        for (float sy : scales) {
            for (float sz : scales) {
                // Eight draws give two rounds of the four kinds: no axis forced to 0, then dx, dy
                // and dz in turn.
                for (int draw = 0; draw < 8; ++draw) {
                    float dx = (2.0f * rand01() - 1.0f) * sx;
                    float dy = (2.0f * rand01() - 1.0f) * sy;
                    float dz = (2.0f * rand01() - 1.0f) * sz;
                    // One axis in four is exactly 0.
                    switch (draw % 4) {
                    case 1:
                        dx = 0.0f;
                        break;
                    case 2:
                        dy = 0.0f;
                        break;
                    case 3:
                        dz = 0.0f;
                        break;
                    default:
                        break;
                    }
                    float pull = 0.5f + rand01();
                    Vector3 literal = splitPullWithAngles(pull, dx, dy, dz);
                    Vector3 fast = splitPullAngleFree(pull, dx, dy, dz);
                    SCOPED_TRACE(::testing::Message() << dx << ", " << dy << ", " << dz);
                    expectNear(fast, literal, 4e-7f * pull * 2.0f);
                    // expectNear only records a failure, so this stops at the first mismatch
                    // instead of reporting thousands.
                    ASSERT_FALSE(::testing::Test::HasFailure());
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 8 * 8 * 8 * 8);
}

TEST(PullSplit, ALargePullOverASmallSeparationStaysFinite) {
    // Dividing the pull by the separation first would overflow: 1e27 / 6.6e-15 is about 1.5e41,
    // and a float ends near 3.4e38.
    for (float pull : {1e27f, 3e38f}) {
        Vector3 f = splitPullAngleFree(pull, 6.6e-15f, 0.0f, -2e-15f);
        Vector3 g = splitPullWithAngles(pull, 6.6e-15f, 0.0f, -2e-15f);
        EXPECT_FLOAT_EQ(f.x, g.x);
        EXPECT_EQ(f.y, 0.0f);
        EXPECT_FLOAT_EQ(f.z, g.z);
    }
}

} // namespace
