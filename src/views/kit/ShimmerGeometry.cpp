// SPDX-License-Identifier: MIT
#include "ShimmerGeometry.h"

#include "ShimmerPhase.h"

// Gives QML the placeholder line widths that ShimmerPhase works out, singly or as a list.
double ShimmerGeometry::blockLineFraction(int index, int lines) const
{
    return ShimmerPhase::blockLineFraction(index, lines);
}

QVariantList ShimmerGeometry::blockFractions(int lines) const
{
    QVariantList out;
    // Three lines give 1.0, 0.95, 0.45; zero or fewer give an empty list.
    for (int i = 0; i < lines; ++i)
        out.append(ShimmerPhase::blockLineFraction(i, lines));
    return out;
}
