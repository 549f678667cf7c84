// SPDX-License-Identifier: MIT
#include "PartSlot.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlInfo>

PartSlot::PartSlot(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void PartSlot::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    remake();
}

void PartSlot::setComponent(QQmlComponent *component)
{
    if (m_component == component)
        return;
    m_component = component;
    Q_EMIT componentChanged();
    remake();
}

void PartSlot::setFillWidth(bool fill)
{
    if (m_fillWidth == fill)
        return;
    m_fillWidth = fill;
    Q_EMIT fillWidthChanged();
    if (m_fillWidth && m_item)
        m_item->setWidth(width());
}

void PartSlot::componentComplete()
{
    QQuickItem::componentComplete();
    remake();
}

void PartSlot::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_fillWidth && m_item && newGeometry.width() != oldGeometry.width())
        m_item->setWidth(newGeometry.width());
}

void PartSlot::remake()
{
    if (!isComponentComplete())
        return;
    const bool had = m_item;
    if (QQuickItem *old = m_item.data()) {
        m_item.clear();
        disconnect(old, nullptr, this, nullptr);
        old->setParentItem(nullptr);
        old->setVisible(false);
        old->deleteLater();
    }
    if (m_active && m_component) {
        QQmlContext *context = m_component->creationContext() ? m_component->creationContext() : qmlContext(this);
        QObject *object = m_component->beginCreate(context);
        auto *made = qobject_cast<QQuickItem *>(object);
        if (!made) {
            if (object)
                m_component->completeCreate();
            delete object;
            qmlWarning(this) << "a part must be an item: " << m_component->errorString();
        } else {
            QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
            made->setParent(this);
            made->setParentItem(this);
            if (m_fillWidth)
                made->setWidth(width());
            m_component->completeCreate();
            m_item = made;
            connect(made, &QQuickItem::widthChanged, this, &PartSlot::takeItsSize);
            connect(made, &QQuickItem::heightChanged, this, &PartSlot::takeItsSize);
        }
    }
    takeItsSize();
    if (had || m_item)
        Q_EMIT itemChanged();
}

void PartSlot::takeItsSize()
{
    if (m_item)
        setImplicitSize(m_item->width(), m_item->height());
    else
        setImplicitSize(0, 0);
}
