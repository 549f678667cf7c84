// SPDX-License-Identifier: MIT
#include "SheetDismissMonitor.h"

#include <QMouseEvent>

#include <algorithm>

SheetDismissMonitor::SheetDismissMonitor(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

SheetDismissMonitor::~SheetDismissMonitor()
{
    watch(nullptr);
}

void SheetDismissMonitor::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
}

void SheetDismissMonitor::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watch(value.window);
}

void SheetDismissMonitor::watch(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool SheetDismissMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::MouseButtonPress || !m_active || !isVisible())
        return false;
    const auto *press = static_cast<QMouseEvent *>(event);
    if (press->button() == Qt::LeftButton && outside(press->scenePosition()))
        Q_EMIT outsidePressed();
    // Never taken: the press goes on to what lies under it.
    return false;
}

bool SheetDismissMonitor::outside(QPointF scenePos) const
{
    // The sheet is the monitor's ancestor that the window's popup layer holds.
    const QQuickItem *sheet = this;
    while (sheet->parentItem() && !sheet->parentItem()->inherits("QQuickOverlay"))
        sheet = sheet->parentItem();
    const QQuickItem *layer = sheet->parentItem();
    if (!layer)
        return false;
    // The layer's popups in the order they are drawn: those after the sheet lie over it and
    // take a press within them (a dialog's dimmed backdrop covers the whole window).
    QList<QQuickItem *> drawn = layer->childItems();
    std::stable_sort(drawn.begin(), drawn.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    const auto at = std::find(drawn.cbegin(), drawn.cend(), sheet);
    if (at == drawn.cend())
        return false;
    for (auto over = std::next(at); over != drawn.cend(); ++over) {
        if ((*over)->isVisible() && (*over)->contains((*over)->mapFromScene(scenePos)))
            return false;
    }
    return !sheet->contains(sheet->mapFromScene(scenePos));
}
