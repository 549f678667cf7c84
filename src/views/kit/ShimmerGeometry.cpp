// SPDX-License-Identifier: MIT
#include "ShimmerGeometry.h"

#include "ShimmerPhase.h"

double ShimmerGeometry::blockLineFraction(int index, int lines) const
{
    return ShimmerPhase::blockLineFraction(index, lines);
}
