// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Interviews

// A capsule with a dot and a label in one colour: an interview's status or fit.
Rectangle {
    id: root

    property string label
    property color tint: Theme.gray

    implicitWidth: chipRow.implicitWidth + 12
    implicitHeight: chipRow.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.12)

    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: 3
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 5
            height: 5
            radius: 2.5
            color: root.tint
        }
        Text {
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            font.weight: Font.Medium
            color: root.tint
        }
    }
}
