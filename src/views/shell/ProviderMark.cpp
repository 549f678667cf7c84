// SPDX-License-Identifier: MIT
#include "ProviderMark.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

/// The arc of the circle around @p centre from @p from to @p to, clockwise on screen.
void clockwiseArc(QPainterPath &path, QPointF centre, qreal radius, QPointF from, QPointF to)
{
    // Qt counts angles counter-clockwise on screen, from three o'clock.
    const auto angle = [&](QPointF p) { return qRadiansToDegrees(std::atan2(centre.y() - p.y(), p.x() - centre.x())); };
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const qreal start = angle(from);
    qreal sweep = start - angle(to);
    while (sweep < 0)
        sweep += 360;
    path.arcMoveTo(circle, start);
    path.arcTo(circle, start, -sweep);
}

QPainterPath disc(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

void paintGoogle(QPainter *painter)
{
    // Four arcs of a ring in the brand's colours, and the bar of the G.
    const QPointF centre(24, 24);
    const qreal radius = 15.5;
    const struct
    {
        QPointF from, to;
        QColor colour;
    } arcs[] = {
        {{39.5, 24}, {34.96, 34.96}, QColor(0x42, 0x85, 0xF4)},
        {{34.96, 34.96}, {13.04, 34.96}, QColor(0x34, 0xA8, 0x53)},
        {{13.04, 34.96}, {9.95, 17.45}, QColor(0xFB, 0xBC, 0x05)},
        {{9.95, 17.45}, {35.52, 13.63}, QColor(0xEA, 0x43, 0x35)},
    };
    painter->setBrush(Qt::NoBrush);
    for (const auto &arc : arcs) {
        QPainterPath path;
        clockwiseArc(path, centre, radius, arc.from, arc.to);
        painter->setPen(QPen(arc.colour, 9, Qt::SolidLine, Qt::FlatCap));
        painter->drawPath(path);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x42, 0x85, 0xF4));
    painter->drawRect(QRectF(24, 19.5, 20, 9));
}

void paintGithub(QPainter *painter)
{
    // A cat's head in a dark disc.
    const QColor dark(0x24, 0x29, 0x2F);
    painter->setPen(Qt::NoPen);
    painter->setBrush(dark);
    painter->drawPath(disc({24, 24}, 22));

    QPainterPath head;
    head.moveTo(13.5, 27);
    head.cubicTo(13.5, 21, 15, 16.5, 16, 12.5);
    head.lineTo(21, 16.6);
    head.cubicTo(23, 16.1, 25, 16.1, 27, 16.6);
    head.lineTo(32, 12.5);
    head.cubicTo(33, 16.5, 34.5, 21, 34.5, 27);
    head.cubicTo(34.5, 33, 30, 36.5, 24, 36.5);
    head.cubicTo(18, 36.5, 13.5, 33, 13.5, 27);
    head.closeSubpath();
    painter->setBrush(Qt::white);
    painter->drawPath(head);

    painter->setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(20, 36.2), QPointF(20, 43));
    painter->drawLine(QPointF(28, 36.2), QPointF(28, 43));

    painter->setPen(Qt::NoPen);
    painter->setBrush(dark);
    painter->drawPath(disc({21.3, 28.8}, 1.8));
    painter->drawPath(disc({30.3, 28.8}, 1.8));
}

void paintApple(QPainter *painter, const QColor &ink)
{
    // An apple with a leaf.
    QPainterPath apple;
    apple.moveTo(24, 17.2);
    apple.cubicTo(20, 14.2, 11.8, 14.6, 10.9, 22.6);
    apple.cubicTo(10.1, 30.2, 14.6, 39.1, 19.1, 39.6);
    apple.cubicTo(21.1, 39.8, 22.1, 38.7, 24, 38.7);
    apple.cubicTo(25.9, 38.7, 26.9, 39.8, 28.9, 39.6);
    apple.cubicTo(33.4, 39.1, 37.9, 30.2, 37.1, 22.6);
    apple.cubicTo(36.2, 14.6, 28, 14.2, 24, 17.2);
    apple.closeSubpath();
    apple.moveTo(24.6, 15.2);
    apple.cubicTo(24.4, 10.8, 27.4, 8.1, 31.2, 7.6);
    apple.cubicTo(31.3, 11.6, 28.6, 14.8, 24.6, 15.2);
    apple.closeSubpath();
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    painter->drawPath(apple);
}

} // namespace

ProviderMark::ProviderMark(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(24, 24);
}

void ProviderMark::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    update();
    Q_EMIT kindChanged();
}

void ProviderMark::setInk(const QColor &ink)
{
    if (ink == m_ink)
        return;
    m_ink = ink;
    update();
    Q_EMIT inkChanged();
}

void ProviderMark::paint(QPainter *painter)
{
    const qreal edge = std::min(width(), height());
    if (edge <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((width() - edge) / 2, (height() - edge) / 2);
    painter->scale(edge / 48, edge / 48);
    if (m_kind == QLatin1String("google"))
        paintGoogle(painter);
    else if (m_kind == QLatin1String("github"))
        paintGithub(painter);
    else if (m_kind == QLatin1String("apple"))
        paintApple(painter, m_ink);
}
