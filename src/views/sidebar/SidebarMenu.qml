// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Sidebar

// A context menu of the sidebar, drawn in the workspace's colours.
Menu {
    id: root

    implicitWidth: 250
    padding: 5
    // The item that opens a submenu.
    delegate: SidebarMenuItem {}
    background: Rectangle {
        implicitWidth: 250
        radius: 8
        color: Theme.windowBackground
        border.width: 1
        border.color: Theme.separator
    }
}
