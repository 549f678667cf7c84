// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Sidebar

// A selectable row of the sidebar: highlighted while selected, chosen by a click or by
// Return or Space when it has the keyboard focus. A row with a menu asks for it on a right
// click and on the Menu key (or Shift+F10). The content goes inside.
Item {
    id: root

    property bool selected: false
    property string accessibleName
    default property alias content: holder.data

    property bool hasMenu: false

    signal activated()
    /// The row's context menu, to open at (x, y) in the row.
    signal menuRequested(real x, real y)

    width: parent ? parent.width : 0
    implicitHeight: 36
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: root.accessibleName
    Accessible.selectable: true
    Accessible.selected: root.selected
    Accessible.onPressAction: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onPressed: event => {
        if (root.hasMenu && (event.key === Qt.Key_Menu
                             || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)))) {
            root.menuRequested(24, root.height - 4)
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        radius: 6
        color: root.selected ? Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.22)
             : hover.hovered ? Theme.quaternaryFill : "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.appTeal
    }

    Item {
        id: holder
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.activated()
    }
    TapHandler {
        enabled: root.hasMenu
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint, button) => {
            root.forceActiveFocus()
            root.menuRequested(eventPoint.position.x, eventPoint.position.y)
        }
    }
}
