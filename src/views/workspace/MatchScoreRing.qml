// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace

// A candidate's match score as a small gauge: the arc from 12 o'clock clockwise in the
// band's colours (red below 50, orange to 74, green and teal from 75), the score in the
// middle. The gauge takes `size` by `size`; its shadow may spill a few points outside.
//
//   MatchScoreRing { score: 82; size: 54; lineWidth: 4.5 }
Item {
    id: root

    property int score: 0
    property real size: 54
    property real lineWidth: 4.5
    readonly property int band: arc.band

    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.role: Accessible.Indicator
    Accessible.name: arc.accessibleText

    MatchScoreArc {
        id: arc
        objectName: "matchScoreArc"
        anchors.centerIn: parent
        width: root.size + 2 * arc.shadowMargin
        height: root.size + 2 * arc.shadowMargin
        score: root.score
        ringSize: root.size
        lineWidth: root.lineWidth
    }

    Text {
        objectName: "matchScoreLabel"
        anchors.centerIn: parent
        text: String(root.score)
        textFormat: Text.PlainText
        font.family: Theme.body.family
        font.bold: true
        font.pixelSize: Math.max(1, root.size * 0.32)
        color: Theme.primary
        Accessible.ignored: true
    }
}
