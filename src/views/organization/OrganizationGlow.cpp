// SPDX-License-Identifier: MIT
#include "OrganizationGlow.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBlurRadius = 40;

/// One ellipse of @p rect in @p colour at @p opacity, fading out over the blur radius
/// beyond its edge.
void drawSoftEllipse(QPainter &painter, const QRectF &rect, QColor colour, double opacity)
{
    const QRectF outer = rect.adjusted(-kBlurRadius, -kBlurRadius, kBlurRadius, kBlurRadius);
    const double radius = std::max(outer.width(), outer.height()) / 2;
    if (radius <= 0)
        return;
    // The gradient is round; the painter's scale makes it the ellipse's shape.
    painter.save();
    painter.translate(outer.center());
    painter.scale(outer.width() / (2 * radius), outer.height() / (2 * radius));
    const double inner = std::clamp(1.0 - 2 * kBlurRadius / std::max(outer.width(), outer.height()), 0.0, 1.0);
    QRadialGradient gradient(QPointF(0, 0), radius);
    colour.setAlphaF(float(opacity));
    QColor clear = colour;
    clear.setAlphaF(0);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(inner, colour);
    gradient.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    painter.restore();
}

} // namespace

OrganizationGlow::OrganizationGlow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
}

void OrganizationGlow::setHue(double hue)
{
    if (!std::isfinite(hue))
        return;
    hue = std::clamp(hue, 0.0, 1.0);
    if (hue == m_hue)
        return;
    m_hue = hue;
    Q_EMIT hueChanged();
    update();
}

void OrganizationGlow::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setCompositionMode(QPainter::CompositionMode_Screen);
    drawSoftEllipse(*painter, QRectF(-0.15 * w, -60, 1.3 * w, 280), QColor::fromHsvF(float(m_hue), 0.75f, 0.65f), 0.18);
    drawSoftEllipse(*painter, QRectF(0.2 * w, 30, 1.1 * w, 220), QColor::fromHsvF(0.52f, 0.7f, 0.6f), 0.1);
    drawSoftEllipse(*painter, QRectF(-0.1 * w, 0.55 * h, 1.2 * w, 200), QColor::fromHsvF(0.74f, 0.55f, 0.55f), 0.07);
}
