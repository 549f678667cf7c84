// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>

#include <gtest/gtest.h>

namespace TestSupport {

/// Whether the user sees all of @p item: a text not cut short (elided or out of lines), and
/// all it draws inside its window and inside every item around it that clips (a scrolled
/// area, a sheet), so that nothing of it is scrolled away or hangs past an edge.
inline ::testing::AssertionResult shownWhole(const QQuickItem *item)
{
    if (!item || !item->window() || !item->isVisible())
        return ::testing::AssertionFailure() << "not shown";
    if (item->property("truncated").toBool())
        return ::testing::AssertionFailure() << "cut short: " << qPrintable(item->property("text").toString());
    // A text may draw more than its box: its lines past the box's height count too.
    const qreal width = std::max(item->width(), item->property("contentWidth").toReal());
    const qreal height = std::max(item->height(), item->property("contentHeight").toReal());
    const QRectF drawn = item->mapRectToScene(QRectF(0, 0, width, height));
    const auto outside = [&](const QRectF &bounds) { return !bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn); };
    if (outside(QRectF(QPointF(), item->window()->size())))
        return ::testing::AssertionFailure() << "past the window's edge: " << drawn.x() << "," << drawn.y() << " "
                                             << drawn.width() << "x" << drawn.height();
    for (const QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
        if (around->clip() && outside(around->mapRectToScene(QRectF(0, 0, around->width(), around->height()))))
            return ::testing::AssertionFailure() << "cut by " << qPrintable(around->objectName().isEmpty()
                                                                                 ? QString::fromLatin1(around->metaObject()->className())
                                                                                 : around->objectName());
    }
    return ::testing::AssertionSuccess();
}

} // namespace TestSupport
