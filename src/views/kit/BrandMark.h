// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickPaintedItem>

/// @brief The product's logo picture: a rounded square in the aurora's colours with a
/// white sound wave, drawn at any size.
class BrandMark : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BrandMark(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};
