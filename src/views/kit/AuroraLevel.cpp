// SPDX-License-Identifier: MIT
#include "AuroraLevel.h"

#include <cmath>

// change() sets the target that step() closes in on by a share of the gap: from 0.08 towards 1.0,
// one rising step gives 0.2824.
void AuroraLevel::change(float value, bool reduceMotion)
{
    if (!std::isfinite(value))
        value = kFloor;
    m_target = value > kFloor ? double(value) : double(kFloor);
    if (reduceMotion)
        m_display = m_target;
}

void AuroraLevel::step()
{
    const double d = m_target - m_display;
    if (std::abs(d) < 1e-4) {
        m_display = m_target;
        return;
    }
    const double k = d > 0 ? 0.22 : 0.05;
    m_display = d * k + m_display;
}
