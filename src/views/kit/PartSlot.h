// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>

/// @brief A place in a layout for a part that is made only while it is wanted.
///
/// Rows of long lists show some of their parts only at some moments (a detail once it has
/// streamed, pills when there are some): a part made into its slot only while `active`
/// costs nothing the rest of the time. The part is made at once, in the context its
/// component was declared in, as `createObject` makes it (this Qt's Loader cannot make a
/// component of a file whose components are bound to it), and taken away when the slot
/// turns inactive or is given another component.
///
/// The slot takes the part's size; with `fillWidth` the part takes the slot's width.
///
///   PartSlot {
///       width: parent.width
///       fillWidth: true
///       active: row.showsDetail
///       visible: active                 // in a Column, so that no spacing stays
///       component: Component { StepDetail { text: row.detail } }
///   }
class PartSlot : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQmlComponent *component READ component WRITE setComponent NOTIFY componentChanged)
    Q_PROPERTY(bool fillWidth READ fillWidth WRITE setFillWidth NOTIFY fillWidthChanged)
    /// The part made, or null.
    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemChanged)
public:
    explicit PartSlot(QQuickItem *parent = nullptr);

    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] QQmlComponent *component() const { return m_component; }
    void setComponent(QQmlComponent *component);
    [[nodiscard]] bool fillWidth() const { return m_fillWidth; }
    void setFillWidth(bool fill);
    [[nodiscard]] QQuickItem *item() const { return m_item; }

Q_SIGNALS:
    void activeChanged();
    void componentChanged();
    void fillWidthChanged();
    void itemChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void remake();
    void takeItsSize();

    bool m_active = true;
    bool m_fillWidth = false;
    QPointer<QQmlComponent> m_component;
    QPointer<QQuickItem> m_item;
};
