// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A plain card of one candidate (name, status and score) shown until the shared candidate
// card takes its place.
Rectangle {
    id: root

    property string name
    property int matchScore: -1
    property bool hasScore: false
    property string status
    property string statusName
    property bool focused: false

    function statusColor(status: string): color {
        switch (status) {
        case "screening": return Theme.orange
        case "interviewed": return Theme.purple
        case "offered": return Theme.green
        case "rejected": return Theme.red
        default: return Theme.appTeal
        }
    }

    implicitHeight: 64
    radius: 14
    color: Theme.quaternaryFill
    border.width: root.focused ? 2 : 0.5
    border.color: root.focused ? Theme.appTeal : Theme.separator

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: score.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            width: parent.width
            text: root.name
            textFormat: Text.PlainText
            font.pixelSize: Theme.headline.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
            elide: Text.ElideRight
        }
        Rectangle {
            implicitWidth: statusText.implicitWidth + 14
            implicitHeight: statusText.implicitHeight + 4
            radius: height / 2
            color: Qt.rgba(root.statusColor(root.status).r, root.statusColor(root.status).g,
                           root.statusColor(root.status).b, 0.15)

            Text {
                id: statusText
                anchors.centerIn: parent
                text: root.statusName
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.Medium
                color: root.statusColor(root.status)
            }
        }
    }
    Text {
        id: score
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        text: root.hasScore ? root.matchScore + "%" : "\u2014"
        textFormat: Text.PlainText
        font.pixelSize: Theme.title3.pixelSize
        font.bold: true
        color: !root.hasScore ? Theme.secondary : root.matchScore >= 75 ? Theme.green
             : root.matchScore >= 50 ? Theme.orange : Theme.red
    }
}
