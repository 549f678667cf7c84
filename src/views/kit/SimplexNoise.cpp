// SPDX-License-Identifier: MIT
#include "SimplexNoise.h"

#include <cmath>

namespace {

// Builds a seeded permutation table once, then samples smooth noise from it. The constructor
// shuffles byte entries and stores them twice. For each point, noise() skews the plane to find the
// square cell, picks the triangle of that cell holding the point, hashes its three corners through
// the table and adds up what corner() gives for each.
constexpr float kSkew = 0.36602542f;     // (sqrt(3) - 1) / 2
constexpr float kUnskew = 0.21132487f;   // (3 - sqrt(3)) / 6
constexpr float kUnskew2 = 0.42264974f;  // 2 * kUnskew
constexpr float kGradients[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};

float corner(float x, float y, std::uint8_t hash)
{
    // Reaches zero at a squared distance of 0.5, so a corner has no effect beyond about 0.707.
    const float t = 0.5f - x * x - y * y;
    if (t < 0.0f)
        return 0.0f;
    const float *g = kGradients[hash % 8];
    const float t4 = t * (t * (t * t));
    return t4 * (g[0] * x + g[1] * y);
}

} // namespace

SimplexNoise::SimplexNoise(std::uint64_t seed)
{
    // 0…254 and then a second 0: the table never holds 255. Kept as it is, because
    // every picture drawn from these fields depends on it.
    std::array<std::uint8_t, 256> table{};
    for (int k = 0; k < 255; ++k)
        table[k] = static_cast<std::uint8_t>(k);
    table[255] = 0;

    std::uint64_t s = seed;
    // At i = 0 the remainder is 0 and nothing moves.
    for (int i = 255; i >= 0; --i) {
        s = s * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
        // The low bits of such a generator repeat after short periods, so the high ones are used.
        const std::uint64_t r = s >> 33;
        const auto j = static_cast<int>(r % static_cast<std::uint64_t>(i + 1));
        if (j != i)
            std::swap(table[i], table[j]);
    }
    // The second copy spares noise() a wrap: its largest index is 255 + 1 + 254 = 510.
    for (int k = 0; k < 256; ++k) {
        m_perm[k] = table[k];
        m_perm[k + 256] = table[k];
    }
}

float SimplexNoise::noise(float x, float y) const
{
    const float s = (x + y) * kSkew;
    const float fx = std::floor(x + s);
    const float fy = std::floor(y + s);
    // Cells far beyond what any caller passes (and NaN or infinity) give 0.
    constexpr float kLimit = 4.0e18f;
    // Negated so that NaN, which fails every comparison, is caught before the integer casts.
    if (!(std::fabs(fx) < kLimit) || !(std::fabs(fy) < kLimit))
        return 0.0f;
    const auto i = static_cast<std::int64_t>(fx);
    const auto j = static_cast<std::int64_t>(fy);
    const float t = static_cast<float>(i + j) * kUnskew;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);

    // Chooses the middle corner, (1, 0) or (0, 1). A tie takes (0, 1): the point (1, 1) lies in
    // cell (1, 1) with x0 and y0 both about 0.423.
    const int i1 = y0 < x0 ? 1 : 0;
    const int j1 = y0 < x0 ? 0 : 1;

    // The mask also wraps negative cells into the table: -1 becomes 255.
    const int ii = static_cast<int>(i & 255);
    const int jj = static_cast<int>(j & 255);
    const std::uint8_t h0 = m_perm[ii + m_perm[jj]];
    const std::uint8_t h1 = m_perm[ii + i1 + m_perm[jj + j1]];
    const std::uint8_t h2 = m_perm[ii + 1 + m_perm[jj + 1]];

    const float x1 = (x0 - static_cast<float>(i1)) + kUnskew;
    const float y1 = (y0 - static_cast<float>(j1)) + kUnskew;
    const float x2 = (x0 - 1.0f) + kUnskew2;
    const float y2 = (y0 - 1.0f) + kUnskew2;

    const float c0 = corner(x0, y0, h0);
    const float c1 = corner(x1, y1, h1);
    const float c2 = corner(x2, y2, h2);
    return ((c0 + c1) + c2) * 70.0f;
}
