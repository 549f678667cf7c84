// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A section's title in the hand-off sheet: a tinted symbol with a soft glow, then the title.
Row {
    id: root

    property string symbol
    property color tint: Theme.appTeal
    property string title

    spacing: 8

    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: glyph.implicitWidth
        height: glyph.implicitHeight
        SymbolImage {
            anchors.centerIn: parent
            symbol: root.symbol
            pointSize: Theme.body.pixelSize + 2
            color: Qt.alpha(root.tint, 0.4)
        }
        SymbolImage {
            id: glyph
            anchors.centerIn: parent
            symbol: root.symbol
            pointSize: Theme.body.pixelSize
            color: root.tint
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.title3.pixelSize
        font.weight: Font.DemiBold
        color: Theme.primary
    }
}
