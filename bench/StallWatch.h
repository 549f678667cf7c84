// SPDX-License-Identifier: MIT
#pragma once
// How long the main thread worked without turning its event loop, for the benchmarks of work
// done in slices on it (the window answers only between two turns).
#include "ThreadTime.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace Bench {

/// While it lives: the longest processor time the calling thread spent between two turns of
/// its event loop, as a precise one-millisecond timer sees them (a zero one would keep the
/// thread busy). Processor time, not wall time: on a shared machine the thread may wait for a
/// core, which is not work it holds the window with.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_last = Bench::threadCpuSeconds();
        m_timer.start();
    }
    /// The longest stretch so far, in milliseconds (the stretch still open included).
    [[nodiscard]] double longestMs() const
    {
        return std::max(m_longest, Bench::threadCpuSeconds() - m_last) * 1000;
    }

private:
    void tick()
    {
        const double now = Bench::threadCpuSeconds();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    double m_last = 0;
    double m_longest = 0;
};

} // namespace Bench
