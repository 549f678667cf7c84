// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

/// @brief Ends a sheet when the user presses the left button in its window outside it.
///
/// Put inside a sheet (a modal popup), the monitor watches the left-button presses of the
/// window the sheet is shown in, before the window hands them to its items. A press that
/// lands outside the sheet and outside every popup over it (a menu or a dialog of the sheet)
/// emits `outsidePressed` at once, where the sheet closes; the press then goes on as if the
/// sheet had not been there, so the click that ends a sheet also works the control it landed
/// on. A press inside the sheet or a popup over it, or in another window, changes nothing.
/// The monitor follows the item into whatever window it is shown in, and watches none while
/// it is in none or while `active` is false.
///
///   Popup {
///       id: sheet
///       modal: true
///       closePolicy: Popup.NoAutoClose
///       background: Rectangle { SheetDismissMonitor { active: sheet.visible; onOutsidePressed: sheet.close() } }
///   }
class SheetDismissMonitor : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit SheetDismissMonitor(QQuickItem *parent = nullptr);
    ~SheetDismissMonitor() override;

    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    void activeChanged();
    /// A left-button press landed in the window outside the sheet.
    void outsidePressed();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QQuickWindow *window);
    /// Whether @p scenePos lies outside the sheet and outside every popup stacked over it.
    [[nodiscard]] bool outside(QPointF scenePos) const;

    QPointer<QQuickWindow> m_window;
    bool m_active = true;
};
