// SPDX-License-Identifier: MIT
#include "BrandMark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

BrandMark::BrandMark(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(92, 92);
}

void BrandMark::paint(QPainter *painter)
{
    // Fit a square in the item, centred.
    const qreal edge = std::min(width(), height());
    if (edge <= 0)
        return;
    const QRectF square((width() - edge) / 2, (height() - edge) / 2, edge, edge);
    painter->setRenderHint(QPainter::Antialiasing);

    QLinearGradient fill(square.topLeft(), square.bottomRight());
    fill.setColorAt(0.0, QColor::fromHsvF(0.50f, 0.80f, 0.85f));
    fill.setColorAt(0.55, QColor::fromHsvF(0.62f, 0.75f, 0.85f));
    fill.setColorAt(1.0, QColor::fromHsvF(0.78f, 0.70f, 0.80f));
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(square, edge * 0.225, edge * 0.225);

    // Five bars of a sound wave, tallest in the middle.
    static constexpr qreal kHeights[] = {0.22, 0.42, 0.62, 0.42, 0.22};
    const qreal barWidth = edge * 0.085;
    const qreal gap = edge * 0.06;
    const qreal total = 5 * barWidth + 4 * gap;
    qreal x = square.center().x() - total / 2;
    painter->setBrush(QColor(255, 255, 255, 235));
    for (const qreal h : kHeights) {
        const qreal barHeight = edge * h;
        painter->drawRoundedRect(QRectF(x, square.center().y() - barHeight / 2, barWidth, barHeight), barWidth / 2, barWidth / 2);
        x += barWidth + gap;
    }
}
