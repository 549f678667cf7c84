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

namespace {

/// The same noise written plainly in double precision from the same table: skew to the
/// cell, the middle corner (1, 0) below the cell's diagonal (x0 > y0) and (0, 1) on or
/// above it (the other way round with @p otherMiddle), and the three corners' falloff.
double referenceNoise(const SimplexNoise &noise, double x, double y, bool otherMiddle = false)
{
    const double skew = (std::sqrt(3.0) - 1.0) / 2.0;
    const double unskew = (3.0 - std::sqrt(3.0)) / 6.0;
    const double i = std::floor(x + (x + y) * skew);
    const double j = std::floor(y + (x + y) * skew);
    const double x0 = x - (i - (i + j) * unskew);
    const double y0 = y - (j - (i + j) * unskew);
    const int i1 = (x0 > y0) != otherMiddle ? 1 : 0;
    const int j1 = 1 - i1;
    const auto &perm = noise.perm();
    const int ii = int(i) & 255;
    const int jj = int(j) & 255;
    const double gradients[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    auto corner = [&](double cx, double cy, int hash) {
        const double t = 0.5 - cx * cx - cy * cy;
        return t < 0 ? 0.0 : t * t * t * t * (gradients[hash % 8][0] * cx + gradients[hash % 8][1] * cy);
    };
    return 70.0
        * (corner(x0, y0, perm[ii + perm[jj]])
           + corner(x0 - i1 + unskew, y0 - j1 + unskew, perm[ii + i1 + perm[jj + j1]])
           + corner(x0 - 1.0 + 2.0 * unskew, y0 - 1.0 + 2.0 * unskew, perm[ii + 1 + perm[jj + 1]]));
}

} // namespace

// Each cell is cut along its diagonal into two triangles, each with its own middle corner.
// Near the diagonal, on both sides, that corner weighs a lot, so taking the other one
// would show. On the diagonal itself it lies exactly at the falloff radius from the point
// (its weight is 0 whichever is taken), and the field is continuous across it.
TEST(SimplexNoise, MatchesThePlainFormulaOnAndBesideTheCellDiagonals)
{
    const SimplexNoise noise(42);
    int telling = 0;
    for (int k = 0; k < 400; ++k) {
        const float d = -20.0f + float(k) * 0.1013f;
        for (const float off : {0.0f, 0.02f, -0.02f, 0.15f, -0.15f}) {
            const float x = d + off;
            const float y = d - off;
            const double reference = referenceNoise(noise, x, y);
            ASSERT_NEAR(noise.noise(x, y), reference, 2e-4) << x << ", " << y;
            telling += std::abs(referenceNoise(noise, x, y, true) - reference) > 0.01;
        }
        // Continuous across the diagonal: both sides close to the point on it.
        const float on = noise.noise(d, d);
        EXPECT_NEAR(noise.noise(d + 1e-4f, d), on, 2e-3f) << d;
        EXPECT_NEAR(noise.noise(d, d + 1e-4f), on, 2e-3f) << d;
    }
    // The points beside the diagonals tell the two middle corners apart.
    EXPECT_GT(telling, 300);
}

TEST(SimplexNoise, UnusableCoordinatesGiveZero)
{
    const SimplexNoise noise(42);
    EXPECT_EQ(noise.noise(std::numeric_limits<float>::quiet_NaN(), 0), 0.0f);
    EXPECT_EQ(noise.noise(0, std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(noise.noise(1e30f, 1e30f), 0.0f);
}
