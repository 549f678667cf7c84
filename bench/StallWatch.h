// SPDX-License-Identifier: MIT
#pragma once
// How long the main thread went without turning its event loop, for the benchmarks of work
// done in slices on it (the window answers only between two turns).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace Bench {

/// While it lives: the longest wall time between two turns of the calling thread's event
/// loop, as a precise one-millisecond timer sees them (a zero one would keep the thread busy).
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    /// The longest stretch so far, in milliseconds (the stretch still open included).
    [[nodiscard]] double longestMs() const
    {
        return double(std::max(m_longest, m_clock.nsecsElapsed() - m_last)) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace Bench
