// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Comparison

// Where the match score ring goes: until the workspace's ring is here, a plain circle with
// the score in its middle, coloured by the score's band.
Item {
    id: root

    property int score
    property real lineWidth: 3.5

    Accessible.role: Accessible.Indicator
    Accessible.name: Texts.pick("Match score ", "Оценка совпадения ") + root.score

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: root.lineWidth
        border.color: root.score >= 75 ? Theme.appTeal : root.score >= 50 ? Theme.orange : Theme.red
    }
    Text {
        anchors.centerIn: parent
        text: root.score
        textFormat: Text.PlainText
        font.pixelSize: root.width * 0.32
        font.bold: true
        color: Theme.primary
    }
}
