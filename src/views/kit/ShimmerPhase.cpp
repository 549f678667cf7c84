// SPDX-License-Identifier: MIT
#include "ShimmerPhase.h"

#include <algorithm>
#include <cmath>

namespace ShimmerPhase {

namespace {
// A zero, negative or non-finite duration stands still at the start of a sweep.
double fraction(double seconds, double duration)
{
    if (!(duration > 0) || !std::isfinite(seconds) || !std::isfinite(duration))
        return 0.0;
    return std::fmod(seconds, duration) / duration;
}
} // namespace

double placeholder(double seconds, double duration, double delay)
{
    return fraction(seconds - delay, duration) * 1.4 - 0.2;
}

double text(double seconds, double duration)
{
    return fraction(seconds, duration) * 1.3 - 0.15;
}

std::array<double, 3> stops(double phase)
{
    return {std::max(phase - 0.25, 0.0), std::clamp(phase, 0.0, 1.0), std::min(phase + 0.25, 1.0)};
}

double blockLineFraction(int index, int lines)
{
    static constexpr double kWidths[8] = {1.0, 0.95, 1.0, 0.88, 0.92, 1.0, 0.85, 0.78};
    if (index == lines - 1)
        return 0.45;
    return kWidths[((index % 8) + 8) % 8];
}

} // namespace ShimmerPhase
