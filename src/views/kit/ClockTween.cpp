// SPDX-License-Identifier: MIT
#include "ClockTween.h"

#include "AnimationClock.h"
#include "TickSubscription.h"

#include <QMetaProperty>

#include <algorithm>
#include <cmath>
#include <utility>

ClockTween::ClockTween(QQuickItem *parent)
    : QQuickItem(parent)
{
    m_ticks = new TickSubscription(this, [this] { return m_playing; }, [this] { step(); });
    // Off screen the tween has nothing to show: it ends where it would have. Shown (again),
    // it shows at once where it stands by now, without waiting for the clock's next tick.
    connect(m_ticks, &TickSubscription::subscribedChanged, this, [this] {
        if (!m_playing)
            return;
        if (m_ticks->isSubscribed())
            step();
        else
            finish();
    });
}

ClockTween::~ClockTween()
{
    // Gone before the item starts taking itself apart (see TickSubscription).
    disconnect(m_ticks, nullptr, this, nullptr);
    delete std::exchange(m_ticks, nullptr);
}

void ClockTween::setTarget(QObject *target)
{
    if (m_target == target)
        return;
    m_target = target;
    Q_EMIT settingsChanged();
}

void ClockTween::setPropertyName(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    if (m_property == utf8)
        return;
    m_property = utf8;
    Q_EMIT settingsChanged();
}

void ClockTween::setFrom(qreal value)
{
    if (m_from == value || (std::isnan(m_from) && std::isnan(value)))
        return;
    m_from = value;
    Q_EMIT settingsChanged();
}

void ClockTween::setTo(qreal value)
{
    if (m_to == value)
        return;
    m_to = value;
    Q_EMIT settingsChanged();
}

void ClockTween::setDuration(int milliseconds)
{
    if (m_duration == milliseconds)
        return;
    m_duration = std::max(0, milliseconds);
    Q_EMIT settingsChanged();
}

void ClockTween::setEasing(int type)
{
    if (m_easing == type)
        return;
    m_easing = type;
    Q_EMIT settingsChanged();
}

void ClockTween::setSpring(qreal spring)
{
    if (m_spring == spring)
        return;
    m_spring = spring;
    Q_EMIT settingsChanged();
}

void ClockTween::setDamping(qreal damping)
{
    if (m_damping == damping)
        return;
    m_damping = damping;
    Q_EMIT settingsChanged();
}

void ClockTween::setEpsilon(qreal epsilon)
{
    if (m_epsilon == epsilon)
        return;
    m_epsilon = epsilon;
    Q_EMIT settingsChanged();
}

void ClockTween::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
    if (!isComponentComplete())
        return;
    if (m_running)
        start();
    else if (m_playing) {
        m_playing = false;
        m_ticks->refresh();
    }
}

void ClockTween::complete()
{
    if (m_playing)
        finish();
}

void ClockTween::componentComplete()
{
    QQuickItem::componentComplete();
    if (m_running)
        start();
}

qreal ClockTween::easedAt(qreal from, qreal to, int duration, QEasingCurve::Type type, qint64 elapsed)
{
    if (duration <= 0 || elapsed >= duration)
        return to;
    const qreal progress = QEasingCurve(type).valueForProgress(qreal(std::max<qint64>(0, elapsed)) / duration);
    return from + (to - from) * progress;
}

qreal ClockTween::current() const
{
    return m_target ? m_target->property(m_property.constData()).toReal() : 0.0;
}

void ClockTween::write(qreal value)
{
    // As an animation writes: straight to the property, so that a binding on it stays.
    if (m_target)
        m_target->setProperty(m_property.constData(), value);
}

void ClockTween::start()
{
    m_start = std::isnan(m_from) ? current() : m_from;
    m_value = m_start;
    m_velocity = 0;
    m_startMs = m_ticks->clock().monotonicMs();
    m_springMs = m_startMs;
    write(m_start);
    m_playing = true;
    // Made before it is on screen (a delegate not yet in its list), it starts once shown;
    // shown only after its time, it ends at its first tick.
    m_ticks->refresh();
}

void ClockTween::step()
{
    if (!m_playing)
        return;
    const qint64 now = m_ticks->clock().monotonicMs();
    if (m_spring <= 0) {
        const qint64 elapsed = now - m_startMs;
        if (elapsed >= m_duration) {
            finish();
            return;
        }
        write(easedAt(m_start, m_to, m_duration, QEasingCurve::Type(m_easing), elapsed));
        return;
    }
    // The spring, in the steps of 16 ms its motion is worked out in.
    constexpr qint64 kStepMs = 16;
    constexpr qint64 kRestSteps = 10'000 / kStepMs;
    const qint64 steps = (now - m_springMs) / kStepMs;
    m_springMs += steps * kStepMs;
    if (steps == 0)
        return;
    // Long past (it was out of sight): the spring has come to rest.
    if (steps > kRestSteps) {
        finish();
        return;
    }
    const qreal damping = std::min<qreal>(m_damping, 1.0);
    for (qint64 i = 0; i < steps; ++i) {
        m_velocity = m_velocity + m_spring * (m_to - m_value) - damping * m_velocity;
        m_value += m_velocity * kStepMs / 1000.0;
    }
    if (std::abs(m_velocity) < m_epsilon && std::abs(m_to - m_value) < m_epsilon) {
        finish();
        return;
    }
    write(m_value);
}

void ClockTween::finish()
{
    m_playing = false;
    write(m_to);
    m_ticks->refresh();
    Q_EMIT finished();
}
