// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// @brief Shapes of the placeholder pieces, for QML.
class ShimmerGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    /// Width fraction of line @p index of a block of @p lines lines.
    Q_INVOKABLE double blockLineFraction(int index, int lines) const;
    /// Width fractions of every line of a block of @p lines lines, top to bottom.
    Q_INVOKABLE QVariantList blockFractions(int lines) const;
};
