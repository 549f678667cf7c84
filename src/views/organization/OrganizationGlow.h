// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickPaintedItem>

/// @brief The organization sheet's background glow: three soft ellipses added in screen
/// blending, the first in the chosen hue, drawn for the item's size. The soft edges stand in
/// for a blur of radius 40 (radial fades, no offscreen pass).
class OrganizationGlow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    /// The chosen hue, 0…1.
    Q_PROPERTY(double hue READ hue WRITE setHue NOTIFY hueChanged FINAL)

public:
    explicit OrganizationGlow(QQuickItem *parent = nullptr);

    [[nodiscard]] double hue() const { return m_hue; }
    void setHue(double hue);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void hueChanged();

private:
    double m_hue = 0.52;
};
