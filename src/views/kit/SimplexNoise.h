// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

/// @brief Seeded two-dimensional simplex noise.
///
/// The permutation table comes from a 64-bit linear congruential generator, so equal
/// seeds give bit-identical fields on every run and machine. Every step is single
/// precision in a fixed order; the aurora's golden pictures depend on it. The value is
/// immutable once built and may be read from any thread.
class SimplexNoise
{
public:
    explicit SimplexNoise(std::uint64_t seed);

    /// @return the noise at (@p x, @p y), roughly in -1…1; 0 for coordinates that are
    /// not finite or whose cell does not fit a 64-bit integer.
    [[nodiscard]] float noise(float x, float y) const;

    /// The shuffled 256 entries followed by a copy of themselves.
    [[nodiscard]] const std::array<std::uint8_t, 512> &perm() const { return m_perm; }

private:
    std::array<std::uint8_t, 512> m_perm{};
};
