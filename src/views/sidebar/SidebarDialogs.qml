// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Sidebar

// A note over the window when one of the workspace's actions was refused, saying why.
// The sheets and delete confirmations the menus open are the dashboard's.
Item {
    id: root

    required property SidebarActions actions

    ToolTip {
        objectName: "sidebarMessage"
        parent: Overlay.overlay
        x: 16
        y: parent ? parent.height - height - 16 : 0
        visible: root.actions.message.length > 0
        timeout: 6000
        text: root.actions.message
        padding: 10
        font: Theme.body
        width: Math.min(implicitWidth, parent ? parent.width - 32 : implicitWidth)

        contentItem: Text {
            text: root.actions.message
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.primary
            wrapMode: Text.Wrap
        }
        background: Rectangle {
            radius: 10
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.glassBorder
        }
    }
}
