// SPDX-License-Identifier: MIT
#include "FlowLayout.h"

FlowLayout::Arrangement FlowLayout::arrange(std::optional<qreal> width, const std::vector<QSizeF> &sizes, qreal spacing)
{
    const qreal limit = width.value_or(10000.0);
    Arrangement result;
    result.positions.reserve(sizes.size());
    qreal x = 0, y = 0, rowHeight = 0;
    for (const QSizeF &size : sizes) {
        if (x > 0 && x + size.width() > limit) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        result.positions.emplace_back(x, y);
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
    }
    result.size = QSizeF(width ? *width : x, y + rowHeight);
    return result;
}

FlowLayout::FlowLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void FlowLayout::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    Q_EMIT spacingChanged();
    polish();
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange && data.item) {
        QQuickItem *child = data.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::widthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::heightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange && data.item) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void FlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void FlowLayout::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

std::vector<QQuickItem *> FlowLayout::placedChildren() const
{
    std::vector<QQuickItem *> out;
    for (QQuickItem *child : childItems()) {
        if (child->isVisible())
            out.push_back(child);
    }
    return out;
}

void FlowLayout::updatePolish()
{
    const auto children = placedChildren();
    std::vector<QSizeF> sizes;
    sizes.reserve(children.size());
    for (const QQuickItem *child : children) {
        // A child's ideal size: its implicit size, or the size it was given when it has none.
        const qreal w = child->implicitWidth() > 0 ? child->implicitWidth() : child->width();
        const qreal h = child->implicitHeight() > 0 ? child->implicitHeight() : child->height();
        sizes.emplace_back(w, h);
    }
    // The one-row width is the layout's own size when nothing else sets its width.
    const Arrangement unbounded = arrange(std::nullopt, sizes, m_spacing);
    setImplicitWidth(unbounded.size.width());
    const Arrangement placed = arrange(width(), sizes, m_spacing);
    for (std::size_t k = 0; k < children.size(); ++k)
        children[k]->setPosition(placed.positions[k]);
    setImplicitHeight(placed.size.height());
}
