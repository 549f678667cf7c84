// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// A section's title row in the detail sheet: a symbol in its colour, the title and, when
// `count` is 0 or more, the count in a capsule.
Row {
    id: root

    property string symbol
    property color tint: Theme.appTeal
    property string title
    property int count: -1

    spacing: 7

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.symbol
        pointSize: Theme.body.pixelSize
        color: root.tint
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.title3.pixelSize
        font.weight: Font.DemiBold
        color: Theme.primary
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.count >= 0
        implicitWidth: countText.implicitWidth + 14
        implicitHeight: countText.implicitHeight + 4
        width: implicitWidth
        height: implicitHeight
        radius: height / 2
        color: Theme.quaternaryFill
        Text {
            id: countText
            objectName: "sectionCount"
            anchors.centerIn: parent
            text: root.count
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
        }
    }
}
