// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Sidebar

// A count on a capsule tinted at a quarter of its colour; shown only from 1 up, never capped.
Rectangle {
    id: root

    property int count: 0
    property color tint: Theme.appTeal

    visible: root.count >= 1
    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.25)

    Text {
        id: label
        objectName: "countBadgeText"
        anchors.centerIn: parent
        text: root.count.toString()
        textFormat: Text.PlainText
        font.pixelSize: Theme.caption.pixelSize
        font.bold: true
        color: Theme.primary
    }
}
