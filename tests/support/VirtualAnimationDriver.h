// SPDX-License-Identifier: MIT
#pragma once

#include "VirtualTime.h"

#include <QAnimationDriver>

namespace TestSupport {

/// @brief Moves every Qt Quick animation (fades, springs, rotations) only with a test's
/// virtual clock: what an animation shows right after it starts is its first frame, and
/// each frame shows exactly the moment it is taken at, however slow the machine.
class VirtualAnimationDriver : public QAnimationDriver
{
public:
    explicit VirtualAnimationDriver(const VirtualTime &time)
        : m_time(time)
    {
    }
    qint64 elapsed() const override { return m_time.monotonicMs(); }

private:
    const VirtualTime &m_time;
};

} // namespace TestSupport
