// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A section's label in the composer: a small symbol and a title, both secondary.
Row {
    id: root

    property string symbol
    property string title

    spacing: 4

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.symbol
        pointSize: Theme.caption.pixelSize
        color: Theme.secondary
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.Medium
        color: Theme.secondary
    }
}
