/*
 * Checks a 15-bit generator and its 0-to-1 float form, which draw from one shared sequence; each
 * test seeds it first, so earlier draws don't matter.
 */
#include "math/Random.h"

#include <gtest/gtest.h>

namespace {

// The first seed, counting up from 0, whose first value is `wanted`.
unsigned int seedGiving(int wanted) {
    // Unbounded, so `wanted` must be a value that some seed yields first.
    for (unsigned int seed = 0;; ++seed) {
        seedRandom(seed);
        if (nextRandom15() == wanted) {
            return seed;
        }
    }
}

TEST(Random, EndsOfTheRangeGiveExactlyZeroAndOne) {
    // The search has already drawn the wanted value, so the seed is set again to make it the next
    // one.
    seedRandom(seedGiving(0));
    EXPECT_EQ(rand01(), 0.0f);
    seedRandom(seedGiving(32767));
    EXPECT_EQ(rand01(), 1.0f);
}

TEST(Random, ValuesAreFifteenBitsSpreadEvenly) {
    seedRandom(12345);
    constexpr int kDraws = 32768 * 32;
    int counts[2] = {0, 0};
    bool seenLowest = false;
    bool seenHighest = false;
    for (int i = 0; i < kDraws; ++i) {
        int value = nextRandom15();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        seenLowest = seenLowest || value == 0;
        seenHighest = seenHighest || value == 32767;
        // The top bit picks the half: 16383 >> 14 is 0, 16384 >> 14 is 1.
        ++counts[value >> 14];
    }
    EXPECT_TRUE(seenLowest);
    EXPECT_TRUE(seenHighest);
    // Each half of the range receives about half of the draws.
    EXPECT_NEAR(counts[0], kDraws / 2, kDraws / 100);
}

TEST(Random, Rand01IsTheNextValueOver32767) {
    seedRandom(777);
    int values[100];
    for (int& value : values) {
        value = nextRandom15();
    }
    seedRandom(777);
    for (int value : values) {
        EXPECT_EQ(rand01(), static_cast<float>(value) / 32767.0f);
    }
}

TEST(Random, SeedRestartsTheSequenceAndDifferentSeedsDiffer) {
    seedRandom(1000);
    float first[8];
    for (float& value : first) {
        value = rand01();
    }
    seedRandom(1000);
    for (float value : first) {
        EXPECT_EQ(rand01(), value);
    }
    seedRandom(1001);
    int same = 0;
    for (float value : first) {
        // Chance matches are tolerated; only all eight matching fails.
        same += rand01() == value ? 1 : 0;
    }
    EXPECT_LT(same, 8);
}

} // namespace
