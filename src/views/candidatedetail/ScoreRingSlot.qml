// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// Where the match score ring goes: until the workspace's ring is here, a plain circle with
// the score in its middle, coloured by the score's band.
Item {
    id: root

    property int score
    property real size: 64
    property real lineWidth: 5

    implicitWidth: root.size
    implicitHeight: root.size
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
        font.pixelSize: root.size * 0.3
        font.bold: true
        color: Theme.primary
    }
}
