// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit

// The app's context menu: a rounded card with a soft outline; its items are KitMenuItems,
// and so is the entry that opens a submenu (hover or a click opens it, as Right does).
Menu {
    id: root

    padding: 5
    delegate: KitMenuItem {}
    background: Rectangle {
        implicitWidth: 200
        radius: 10
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.glassBorder
    }
}
