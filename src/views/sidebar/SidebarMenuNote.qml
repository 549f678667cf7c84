// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Sidebar

// A line at the top of a menu that says why some of its items are disabled.
MenuItem {
    id: root

    enabled: false
    height: root.visible ? implicitHeight : 0
    leftPadding: 10
    rightPadding: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    contentItem: Row {
        spacing: 6

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "exclamationmark.triangle.fill"
            pointSize: Theme.caption.pixelSize
            color: Theme.orange
        }
        Text {
            width: 200
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.caption
            color: Theme.secondary
        }
    }
    background: Item {}
}
