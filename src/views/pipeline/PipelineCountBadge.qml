// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A count on the faint fill's capsule, in the skills headers and the candidates bar.
Rectangle {
    id: root

    property int count: 0

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Theme.quaternaryFill

    Text {
        id: label
        objectName: "countBadgeText"
        anchors.centerIn: parent
        text: root.count.toString()
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.Medium
        color: Theme.primary
    }
}
