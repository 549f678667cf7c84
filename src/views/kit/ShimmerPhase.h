// SPDX-License-Identifier: MIT
#pragma once

#include <array>

/// @brief Where the moving highlight of a shimmer sits at a given moment.
namespace ShimmerPhase {

/// Phase of a placeholder sweep: runs from -0.2 to just under 1.2 once per @p duration
/// seconds, @p seconds counted from 2001-01-01 and shifted by @p delay.
[[nodiscard]] double placeholder(double seconds, double duration, double delay);
/// Phase of a shimmering text: runs from -0.15 to just under 1.15 once per @p duration.
[[nodiscard]] double text(double seconds, double duration);

/// Locations of the highlight's three stops (clear, peak, clear) for @p phase.
[[nodiscard]] std::array<double, 3> stops(double phase);

/// Width fraction of line @p index of a block of @p lines placeholder lines.
[[nodiscard]] double blockLineFraction(int index, int lines);

} // namespace ShimmerPhase
