// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// One section of the brief as text: its header and the brief's lines. The titles are shown as
// written in both languages.
Column {
    id: root

    property string symbol
    property color tint: Theme.appTeal
    property string title
    property string body

    spacing: 10

    HandoffSectionHeader {
        symbol: root.symbol
        tint: root.tint
        title: root.title
    }
    Text {
        width: parent.width
        text: root.body
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.body.pixelSize + 8
        font.pixelSize: Theme.body.pixelSize
        color: Qt.alpha(Theme.primary, 0.9)
    }
}
