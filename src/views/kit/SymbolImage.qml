// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A symbol of the interface, named by its system symbol name ("checkmark.seal.fill").
Text {
    id: root

    property string symbol
    property real pointSize: 13

    text: Icons.glyph(root.symbol)
    textFormat: Text.PlainText
    font.family: Icons.fontFamily
    font.pixelSize: root.pointSize * 1.2
    color: Theme.primary
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
    Accessible.ignored: true
}
