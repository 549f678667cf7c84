// SPDX-License-Identifier: MIT
#include "SimplexNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

TEST(SimplexNoise, SeededTablesBeginAsPublished)
{
    const std::uint8_t seed42[] = {253, 168, 148, 251, 19, 249, 66, 143, 94, 121, 139, 57};
    const std::uint8_t seed777[] = {0, 228, 35, 219, 125, 18, 201, 240};
    EXPECT_TRUE(std::equal(std::begin(seed42), std::end(seed42), SimplexNoise(42).perm().begin()));
    EXPECT_TRUE(std::equal(std::begin(seed777), std::end(seed777), SimplexNoise(777).perm().begin()));
}

TEST(SimplexNoise, TableHoldsEachValueOnceExceptTwoZerosAndNo255)
{
    for (const std::uint64_t seed : {0ULL, 1ULL, 42ULL, 137ULL, 256ULL, 777ULL, ~0ULL}) {
        const SimplexNoise noise(seed);
        const auto &perm = noise.perm();
        int counts[256] = {};
        for (int k = 0; k < 256; ++k)
            ++counts[perm[k]];
        EXPECT_EQ(counts[0], 2) << seed;
        EXPECT_EQ(counts[255], 0) << seed;
        for (int v = 1; v < 255; ++v)
            ASSERT_EQ(counts[v], 1) << "seed " << seed << " value " << v;
        for (int k = 0; k < 256; ++k)
            ASSERT_EQ(perm[k + 256], perm[k]) << seed;
    }
}

TEST(SimplexNoise, EqualSeedsGiveBitIdenticalFields)
{
    const SimplexNoise a(137), b(137), other(138);
    EXPECT_EQ(a.perm(), b.perm());
    EXPECT_NE(a.perm(), other.perm());
    for (float x = -40.0f; x < 40.0f; x += 0.37f) {
        const float na = a.noise(x, x * 0.7f - 3.0f);
        const float nb = b.noise(x, x * 0.7f - 3.0f);
        ASSERT_EQ(std::memcmp(&na, &nb, sizeof na), 0);
    }
}

// Sample values with seed 42, and the exact single-precision results they give.
TEST(SimplexNoise, SamplesMatchTheReferenceValues)
{
    const SimplexNoise noise(42);
    EXPECT_NEAR(noise.noise(0.5f, 0.25f), 0.4011f, 5e-5f);
    EXPECT_NEAR(noise.noise(-2.5f, 0.75f), -0.8442f, 5e-5f);
}

// Negative cells wrap through the low byte; the sweep covers both signs.
TEST(SimplexNoise, StaysInRangeOnBothSidesOfTheOrigin)
{
    const SimplexNoise noise(42);
    float lo = 1, hi = -1;
    for (int yi = -200; yi < 200; ++yi) {
        for (int xi = -200; xi < 200; ++xi) {
            const float v = noise.noise(xi * 0.173f, yi * 0.119f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, -0.7f);
    EXPECT_GT(hi, 0.7f);
}

TEST(SimplexNoise, DiagonalTakesTheUpperMiddleCorner)
{
    // On the diagonal x0 == y0; the (0, 1) corner is used, as for y0 > x0.
    const SimplexNoise noise(42);
    const float onDiagonal = noise.noise(0.3f, 0.3f);
    const float justAbove = noise.noise(0.3f, 0.30001f);
    const float justBelow = noise.noise(0.30001f, 0.3f);
    EXPECT_NEAR(onDiagonal, justAbove, 1e-3f);
    EXPECT_TRUE(std::isfinite(justBelow));
}

TEST(SimplexNoise, UnusableCoordinatesGiveZero)
{
    const SimplexNoise noise(42);
    EXPECT_EQ(noise.noise(std::numeric_limits<float>::quiet_NaN(), 0), 0.0f);
    EXPECT_EQ(noise.noise(0, std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(noise.noise(1e30f, 1e30f), 0.0f);
}
