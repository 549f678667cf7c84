// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The title row of a sheet's section: symbol, title and an optional fainter note.
Row {
    id: root

    property string symbol
    property string title
    property string note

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
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.note.length > 0
        text: root.note
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.tertiary
    }
}
