// SPDX-License-Identifier: MIT
#include "ShimmerText.h"

#include "AnimationClock.h"
#include "Motion.h"
#include "ShimmerPhase.h"
#include "TickSubscription.h"

#include <QQuickWindow>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

ShimmerText::ShimmerText(QQuickItem *parent)
    : ShownPaintedItem(parent)
{
    setAntialiasing(true);
    m_ticks = new TickSubscription(
        this, [] { return !Motion::instance().reduceMotion(); }, [this] { advance(); });
    // The subscription follows the item and its window (a window is usually shown after
    // its content is made); the highlight follows the subscription.
    connect(m_ticks, &TickSubscription::subscribedChanged, this, [this] {
        Q_EMIT animatingChanged();
        advance();
        update();
    });
}

ShimmerText::~ShimmerText()
{
    // Taking the item out of its window, the base class's destructor moves the
    // subscription once more: nothing of this class may hear of it.
    disconnect(m_ticks, nullptr, this, nullptr);
}

void ShimmerText::componentComplete()
{
    ShownPaintedItem::componentComplete();
    updateImplicitSize();
    m_ticks->refresh();
    advance();
    update();
}

bool ShimmerText::animating() const
{
    return m_ticks->isSubscribed();
}

void ShimmerText::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    updateImplicitSize();
    Q_EMIT textChanged();
    update();
}

void ShimmerText::setDuration(double seconds)
{
    if (m_duration == seconds)
        return;
    m_duration = seconds;
    Q_EMIT durationChanged();
    advance();
}

void ShimmerText::setFont(const QFont &font)
{
    if (m_font == font)
        return;
    m_font = font;
    updateImplicitSize();
    Q_EMIT fontChanged();
    update();
}

void ShimmerText::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void ShimmerText::updateImplicitSize()
{
    // Made from QML, the text and the font come in one after the other: it is measured
    // once, when both are in.
    if (!isComponentComplete())
        return;
    const QFontMetricsF metrics(m_font);
    setImplicitSize(std::ceil(metrics.horizontalAdvance(m_text)), std::ceil(metrics.height()));
}

void ShimmerText::advance()
{
    const double now = m_ticks->clock().referenceSeconds();
    // A shimmering text is redrawn at most every 0.05 s.
    if (animating() && now >= m_lastAdvance && now - m_lastAdvance < 0.05)
        return;
    m_lastAdvance = now;
    const double phase = ShimmerPhase::text(now, m_duration);
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
    if (animating())
        update();
}

void ShimmerText::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->setFont(m_font);
    painter->setPen(m_color);
    painter->drawText(box, flags, m_text);
    if (!animating())
        return;
    // The highlight only shows inside the glyphs: the same text again, drawn with a pen
    // whose brush is the moving gradient.
    const auto stops = ShimmerPhase::stops(m_phase);
    QLinearGradient light(box.topLeft(), box.topRight());
    light.setColorAt(stops[0], QColor(255, 255, 255, 0));
    light.setColorAt(stops[1], QColor(255, 255, 255, 217));
    light.setColorAt(stops[2], QColor(255, 255, 255, 0));
    painter->setPen(QPen(QBrush(light), 1));
    painter->drawText(box, flags, m_text);
}
