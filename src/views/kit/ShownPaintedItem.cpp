// SPDX-License-Identifier: MIT
#include "ShownPaintedItem.h"

// Skips painting while the item is hidden or fully transparent, and asks for the missed picture
// once a visibility or opacity change shows it again.
ShownPaintedItem::ShownPaintedItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    const auto paintIfStale = [this] {
        if (m_stale && shown())
            update();
    };
    connect(this, &QQuickItem::visibleChanged, this, paintIfStale);
    connect(this, &QQuickItem::opacityChanged, this, paintIfStale);
}

QSGNode *ShownPaintedItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data)
{
    if (!shown()) {
        // Only a real paint clears this, so a change missed while hidden is not lost.
        m_stale = true;
        return old;
    }
    m_stale = false;
    return QQuickPaintedItem::updatePaintNode(old, data);
}
