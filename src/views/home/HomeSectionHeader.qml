// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Home

// The header of a home screen section: its symbol in the accent colour, its title and, from
// one upwards, its count on a capsule.
Row {
    id: root

    property string icon
    property color accent: Theme.teal
    property string title
    property int count: 0

    spacing: 7
    Accessible.role: Accessible.Heading
    Accessible.name: root.count > 0 ? root.title + " " + root.count : root.title

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.icon
        color: root.accent
        pointSize: 14
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        font.family: Theme.title3.family
        font.pixelSize: Theme.title3.pixelSize
        font.weight: Font.DemiBold
        color: Theme.primary
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.count > 0
        width: countText.implicitWidth + 14
        height: countText.implicitHeight + 4
        radius: height / 2
        color: Theme.quaternaryFill

        Text {
            id: countText
            anchors.centerIn: parent
            text: root.count
            textFormat: Text.PlainText
            font.family: Theme.subheadline.family
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: Theme.secondary
        }
    }
}
