// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The screen's empty state: a symbol on a glass disc, a title and a line below it.
Item {
    id: root

    property string symbol
    property string title
    property string subtitle

    implicitWidth: 320
    implicitHeight: content.implicitHeight + 64
    Accessible.role: Accessible.StaticText
    Accessible.name: root.title + ". " + root.subtitle

    Column {
        id: content
        y: 32
        width: parent.width
        spacing: 12

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: glyph.implicitHeight + 36
            height: width
            radius: width / 2
            color: Motion.reduceTransparency ? "transparent" : Theme.glassFill
            border.width: Motion.reduceTransparency ? 0 : 0.5
            border.color: Theme.glassBorder
            SymbolImage {
                id: glyph
                anchors.centerIn: parent
                symbol: root.symbol
                pointSize: Theme.largeTitle.pixelSize
                color: Theme.secondary
            }
        }
        Column {
            width: parent.width
            spacing: 8
            Text {
                objectName: "emptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.body.pixelSize
                font.weight: Font.Medium
                color: Theme.primary
            }
            Text {
                objectName: "emptySubtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.subheadline
                color: Theme.secondary
            }
        }
    }
}
