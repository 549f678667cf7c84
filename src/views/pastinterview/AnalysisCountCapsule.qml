// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.PastInterview

// The number of items of a section, in a small capsule.
Rectangle {
    id: root

    property int count: 0

    width: label.implicitWidth + 14
    height: label.implicitHeight + 4
    radius: height / 2
    color: Theme.quaternaryFill

    Text {
        id: label
        anchors.centerIn: parent
        text: String(root.count)
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.Medium
        color: Theme.secondary
    }
}
