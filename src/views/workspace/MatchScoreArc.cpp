// SPDX-License-Identifier: MIT
#include "MatchScoreArc.h"

#include "Theme.h"
#include "Utilities/Localization.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>

MatchScoreArc::MatchScoreArc(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_ringSize + 2 * kShadowMargin, m_ringSize + 2 * kShadowMargin);
    connect(&Theme::instance(), &Theme::appearanceChanged, this, [this] { update(); });
}

void MatchScoreArc::setScore(int score)
{
    if (score == m_score)
        return;
    m_score = score;
    Q_EMIT scoreChanged();
    update();
}

void MatchScoreArc::setRingSize(qreal size)
{
    if (qFuzzyCompare(size, m_ringSize))
        return;
    m_ringSize = size;
    setImplicitSize(m_ringSize + 2 * kShadowMargin, m_ringSize + 2 * kShadowMargin);
    Q_EMIT ringSizeChanged();
    update();
}

void MatchScoreArc::setLineWidth(qreal width)
{
    if (qFuzzyCompare(width, m_lineWidth))
        return;
    m_lineWidth = width;
    Q_EMIT lineWidthChanged();
    update();
}

MatchScoreArc::Band MatchScoreArc::bandOf(int score)
{
    if (score >= 75)
        return Band::Strong;
    if (score >= 50)
        return Band::Middling;
    return Band::Weak;
}

qreal MatchScoreArc::progressOf(int score)
{
    return std::clamp(score, 0, 100) / 100.0;
}

QString MatchScoreArc::accessibleTextOf(int score)
{
    return catalogueText(QStringLiteral("Match score %1 percent")).arg(score);
}

QList<QColor> MatchScoreArc::bandColors(Band band, bool dark)
{
    auto named = [dark](QRgb light, QRgb darkRgb, qreal alpha) {
        QColor c = QColor::fromRgb(dark ? darkRgb : light);
        c.setAlphaF(float(alpha));
        return c;
    };
    // The kit's named colours (Theme): green, teal, orange, yellow, red, pink.
    const auto green = [&](qreal a) { return named(0x28CD41, 0x32D74B, a); };
    const auto teal = [&](qreal a) { return named(0x59ADC4, 0x6AC4DC, a); };
    const auto orange = [&](qreal a) { return named(0xFF9500, 0xFF9F0A, a); };
    const auto yellow = [&](qreal a) { return named(0xFFCC00, 0xFFD60A, a); };
    const auto red = [&](qreal a) { return named(0xFF3B30, 0xFF453A, a); };
    const auto pink = [&](qreal a) { return named(0xFF2D55, 0xFF375F, a); };
    switch (band) {
    case Band::Strong: return {green(1), teal(1), green(0.85), green(0.7)};
    case Band::Middling: return {orange(1), orange(0.9), yellow(1), orange(0.8)};
    case Band::Weak: break;
    }
    return {red(1), red(0.9), pink(1), red(0.8)};
}

QColor MatchScoreArc::shadowColor(Band band, bool dark)
{
    switch (band) {
    case Band::Strong: return QColor::fromRgb(dark ? 0x6AC4DC : 0x59ADC4);
    case Band::Middling: return QColor::fromRgb(dark ? 0xFF9F0A : 0xFF9500);
    case Band::Weak: break;
    }
    return QColor::fromRgb(dark ? 0xFF453A : 0xFF3B30);
}

void MatchScoreArc::paint(QPainter *painter)
{
    const Theme &theme = Theme::instance();
    const qreal size = std::min({m_ringSize, width(), height()});
    if (size <= 0 || m_lineWidth <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2, height() / 2);
    // The strokes stay inside the square of the ring.
    const qreal radius = std::max<qreal>(0, (size - m_lineWidth) / 2);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const Band b = band();

    // The track.
    painter->setPen(QPen(theme.separator(), m_lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(circle);

    const qreal fraction = progress();
    if (fraction <= 0)
        return;

    // Qt's conical gradient runs counter-clockwise from its angle; the arc's colours run
    // clockwise from 12 o'clock, so they are laid out backwards from 90 degrees.
    const QList<QColor> colours = bandColors(b, theme.dark());
    QConicalGradient gradient(centre, 90);
    for (int i = 0; i < colours.size(); ++i)
        gradient.setColorAt(1.0 - qreal(i) / qreal(colours.size() - 1), colours.at(i));

    // QPainter's angles are sixteenths of a degree, counter-clockwise from 3 o'clock: the arc
    // starts at 90 degrees and runs a negative span.
    const int start = 90 * 16;
    const int span = -qRound(fraction * 360 * 16);
    auto strokeArc = [&](qreal width) {
        painter->setPen(QPen(QBrush(gradient), width, Qt::SolidLine, Qt::RoundCap));
        if (fraction >= 1.0)
            painter->drawEllipse(circle);
        else
            painter->drawArc(circle, start, span);
    };

    // The shadow: the arc's outline in the band's colour, a quarter opaque, fading over six
    // points outwards and inwards (the grey track casts next to none).
    painter->save();
    const QColor shadow = shadowColor(b, theme.dark());
    constexpr int kShadowSteps = 6;
    for (int step = kShadowSteps; step >= 1; --step) {
        painter->setPen(QPen(shadow, m_lineWidth + 2.0 * step, Qt::SolidLine, Qt::RoundCap));
        painter->setOpacity(0.25 / kShadowSteps);
        if (fraction >= 1.0)
            painter->drawEllipse(circle);
        else
            painter->drawArc(circle, start, span);
    }
    painter->restore();

    // The glow: the arc two points wider, half opaque, softened by wider and fainter strokes.
    painter->save();
    constexpr int kGlowSteps = 4;
    for (int step = kGlowSteps; step >= 0; --step) {
        painter->setOpacity(0.5 / (kGlowSteps + 1));
        strokeArc(m_lineWidth + 2 + 2.0 * step);
    }
    painter->restore();

    strokeArc(m_lineWidth);
}
