// SPDX-License-Identifier: MIT
#include "ShimmerClock.h"

#include "AnimationClock.h"
#include "Motion.h"
#include "ShimmerPhase.h"
#include "TickSubscription.h"

#include <QQuickWindow>

ShimmerClock::ShimmerClock(QQuickItem *parent)
    : QQuickItem(parent)
{
    m_ticks = new TickSubscription(
        this, [] { return !Motion::instance().reduceMotion(); }, [this] { advance(); });
    // The subscription follows the item and its window (a window is usually shown after
    // its content is made); the highlight follows the subscription.
    connect(m_ticks, &TickSubscription::subscribedChanged, this, [this] {
        Q_EMIT animatingChanged();
        advance();
    });
}

ShimmerClock::~ShimmerClock()
{
    // Taking the item out of its window, the base class's destructor moves the
    // subscription once more: nothing of this class may hear of it.
    disconnect(m_ticks, nullptr, this, nullptr);
}

void ShimmerClock::componentComplete()
{
    QQuickItem::componentComplete();
    m_ticks->refresh();
    advance();
}

void ShimmerClock::setDuration(double seconds)
{
    if (m_duration == seconds)
        return;
    m_duration = seconds;
    Q_EMIT durationChanged();
    advance();
}

void ShimmerClock::setDelay(double seconds)
{
    if (m_delay == seconds)
        return;
    m_delay = seconds;
    Q_EMIT delayChanged();
    advance();
}

bool ShimmerClock::animating() const
{
    return m_ticks->isSubscribed();
}

double ShimmerClock::leadingStop() const
{
    return ShimmerPhase::stops(m_phase)[0];
}

double ShimmerClock::peakStop() const
{
    return ShimmerPhase::stops(m_phase)[1];
}

double ShimmerClock::trailingStop() const
{
    return ShimmerPhase::stops(m_phase)[2];
}

void ShimmerClock::advance()
{
    const double phase = ShimmerPhase::placeholder(m_ticks->clock().referenceSeconds(), m_duration, m_delay);
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}
