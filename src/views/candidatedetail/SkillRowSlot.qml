// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// Where a skill row goes: until the workspace's skill row is here, the finding's dot, name,
// evidence, percentage and bar, plainly.
Item {
    id: root

    property string skill
    property bool found
    property real confidence
    property string percentText
    property string evidence

    implicitHeight: column.implicitHeight + 16
    Accessible.role: Accessible.StaticText
    Accessible.name: root.skill + " " + root.percentText

    Rectangle {
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 7
        height: 7
        radius: 3.5
        color: root.found ? Theme.appTeal : Theme.tertiary
    }
    Column {
        id: column
        x: 30
        y: 8
        width: root.width - 30 - 14 - 100
        spacing: 2
        Text {
            width: parent.width
            text: root.skill
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.body.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
        }
        Text {
            visible: root.evidence.length > 0
            width: parent.width
            text: root.evidence
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.caption.pixelSize
            color: Theme.secondary
        }
    }
    Text {
        anchors.right: bar.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.percentText
        textFormat: Text.PlainText
        font.pixelSize: Theme.caption.pixelSize
        color: Theme.secondary
    }
    Rectangle {
        id: bar
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 50
        height: 4
        radius: 2
        color: Theme.quaternaryFill
        Rectangle {
            width: parent.width * root.confidence
            height: parent.height
            radius: 2
            color: Theme.appTeal
        }
    }
}
