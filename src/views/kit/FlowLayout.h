// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QSizeF>

#include <optional>
#include <vector>

/// @brief Places its children left to right at their ideal size and starts a new row when
/// the next child would pass its width, like words in a paragraph.
///
/// Rows are top- and left-aligned; a child wider than the row sits alone on its row and
/// overflows. Without a width of its own the layout is one row wide (its implicit width).
class FlowLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
public:
    struct Arrangement
    {
        QSizeF size;
        std::vector<QPointF> positions;
    };

    /// Lays out children of sizes @p sizes in rows at most @p width wide (10000 points
    /// when none is proposed).
    [[nodiscard]] static Arrangement arrange(std::optional<qreal> width, const std::vector<QSizeF> &sizes, qreal spacing);

    explicit FlowLayout(QQuickItem *parent = nullptr);

    [[nodiscard]] qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    [[nodiscard]] std::vector<QQuickItem *> placedChildren() const;
    qreal m_spacing = 8;
};
