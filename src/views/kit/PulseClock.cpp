// SPDX-License-Identifier: MIT
#include "PulseClock.h"

#include "AnimationClock.h"
#include "Motion.h"
#include "TickSubscription.h"

#include <cmath>

PulseClock::PulseClock(QQuickItem *parent)
    : QQuickItem(parent)
{
    m_ticks = new TickSubscription(
        this, [] { return !Motion::instance().reduceMotion(); }, [this] { onTick(); });
    // A pulse starts at its rest whenever it starts to move, and goes back to rest when it
    // stops (hidden, or motion reduced).
    connect(m_ticks, &TickSubscription::subscribedChanged, this, [this] {
        m_originMs = m_ticks->isSubscribed() ? m_ticks->clock().monotonicMs() : -1;
        m_lastMoveMs = m_originMs;
        Q_EMIT animatingChanged();
        advance();
    });
}

PulseClock::~PulseClock()
{
    // Taking the item out of its window, the base class's destructor moves the
    // subscription once more: nothing of this class may hear of it.
    disconnect(m_ticks, nullptr, this, nullptr);
}

void PulseClock::componentComplete()
{
    QQuickItem::componentComplete();
    m_ticks->refresh();
}

void PulseClock::setPeriod(double seconds)
{
    if (m_period == seconds)
        return;
    m_period = seconds;
    Q_EMIT periodChanged();
    advance();
}

void PulseClock::setFrameRate(double framesPerSecond)
{
    const double rate = framesPerSecond > 0 && std::isfinite(framesPerSecond) ? framesPerSecond : 0.0;
    if (m_frameRate == rate)
        return;
    m_frameRate = rate;
    Q_EMIT frameRateChanged();
}

bool PulseClock::animating() const
{
    return m_ticks->isSubscribed();
}

double PulseClock::swingAt(double phase)
{
    double p = std::fmod(phase, 1.0);
    if (!std::isfinite(p))
        return 0.0;
    if (p < 0)
        p += 1.0;
    const double half = p < 0.5 ? p * 2.0 : 2.0 - p * 2.0;
    return half < 0.5 ? 2.0 * half * half : 1.0 - std::pow(-2.0 * half + 2.0, 2.0) / 2.0;
}

void PulseClock::onTick()
{
    if (m_frameRate > 0 && m_lastMoveMs >= 0) {
        // A tick comes every kInterval: the move is due at the tick nearest its time.
        const double gap = 1000.0 / m_frameRate - double(AnimationClock::kInterval.count()) / 2.0;
        if (double(m_ticks->clock().monotonicMs() - m_lastMoveMs) < gap)
            return;
    }
    advance();
}

void PulseClock::advance()
{
    double phase = 0;
    if (m_originMs >= 0 && m_period > 0 && std::isfinite(m_period)) {
        const qint64 now = m_ticks->clock().monotonicMs();
        m_lastMoveMs = now;
        phase = std::fmod(double(now - m_originMs) / 1000.0 / m_period, 1.0);
    }
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}
