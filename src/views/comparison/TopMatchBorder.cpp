// SPDX-License-Identifier: MIT
#include "TopMatchBorder.h"

#include "AnimationClock.h"
#include "Motion.h"
#include "TickSubscription.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

TopMatchBorder::TopMatchBorder(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    m_ticks = new TickSubscription(
        this, [] { return !Motion::instance().reduceMotion(); }, [this] { advance(); });
    // The band starts from the top of its round whenever it starts to move, and rests there
    // while it does not.
    connect(m_ticks, &TickSubscription::subscribedChanged, this, [this] {
        m_originMs = m_ticks->isSubscribed() ? m_ticks->clock().monotonicMs() : -1;
        Q_EMIT movingChanged();
        advance();
        update();
    });
    connect(&Motion::instance(), &Motion::reduceMotionChanged, this, [this] { update(); });
}

TopMatchBorder::~TopMatchBorder()
{
    disconnect(m_ticks, nullptr, this, nullptr);
}

void TopMatchBorder::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    m_ticks->refresh();
}

void TopMatchBorder::setRadius(double radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    Q_EMIT lookChanged();
    update();
}

void TopMatchBorder::setTint(const QColor &tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    Q_EMIT lookChanged();
    update();
}

void TopMatchBorder::setSeparator(const QColor &separator)
{
    if (m_separator == separator)
        return;
    m_separator = separator;
    Q_EMIT lookChanged();
    update();
}

bool TopMatchBorder::moving() const
{
    return m_ticks->isSubscribed();
}

void TopMatchBorder::advance()
{
    double next = 0;
    if (m_originMs >= 0) {
        const double elapsed = double(m_ticks->clock().monotonicMs() - m_originMs);
        next = std::fmod(std::max(0.0, elapsed), kPeriodMs) / kPeriodMs * 360.0;
    }
    if (next == m_angle)
        return;
    m_angle = next;
    Q_EMIT angleChanged();
    update();
}

void TopMatchBorder::paint(QPainter *painter)
{
    const QRectF box = QRectF(0, 0, width(), height()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (box.isEmpty())
        return;
    QPainterPath outline;
    outline.addRoundedRect(box, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    if (Motion::instance().reduceMotion()) {
        QColor still = m_tint;
        still.setAlphaF(0.3f);
        painter->strokePath(outline, QPen(still, 1));
        return;
    }
    auto faint = [this](double alpha) {
        QColor c = m_tint;
        c.setAlphaF(float(alpha));
        return c;
    };
    // Qt's conical gradient turns counter-clockwise: started at minus the angle, it runs
    // clockwise from the angle as seen on screen. The stops are symmetric about the middle.
    QConicalGradient gradient(box.center(), -m_angle);
    gradient.setColorAt(0.0, m_separator);
    gradient.setColorAt(0.35, m_separator);
    gradient.setColorAt(0.47, faint(0.5));
    gradient.setColorAt(0.50, faint(0.15));
    gradient.setColorAt(0.53, faint(0.5));
    gradient.setColorAt(0.65, m_separator);
    gradient.setColorAt(1.0, m_separator);
    painter->strokePath(outline, QPen(QBrush(gradient), 1));
}
