// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// What Your Week shows before anything happened this week: a tray, a title and a line of
// explanation, on a faint card with a dashed outline.
Item {
    id: root

    objectName: "weekEmptyCard"
    implicitHeight: content.implicitHeight + 40
    Accessible.role: Accessible.StaticText
    Accessible.name: title.text + ". " + subtitle.text

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.quaternaryFill
        opacity: 0.6
    }
    DashedOutline {
        anchors.fill: parent
        radius: 10
        dash: 6
        color: Theme.separator
    }
    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 8

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "tray"
            pointSize: Theme.title2.pixelSize
            color: Theme.tertiary
        }
        Text {
            id: title
            objectName: "weekEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.catalogue("Nothing yet \u2014 your story starts here")
            textFormat: Text.PlainText
            font.family: Theme.body.family
            font.pixelSize: Theme.body.pixelSize
            font.weight: Font.Medium
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
        Text {
            id: subtitle
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.catalogue("Everything you do this week shows up here.")
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.tertiary
            wrapMode: Text.Wrap
        }
    }
}
