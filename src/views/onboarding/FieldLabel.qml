// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Onboarding

// The label above a field of the set-up wizard: its symbol, its title and, for a
// required field, a rose asterisk.
Row {
    id: root

    property string symbol
    property string title
    property bool required: true

    spacing: 4

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.symbol
        pointSize: Theme.caption.pixelSize
        color: Theme.tertiary
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.Medium
        color: Theme.tertiary
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: root.required
        text: "*"
        textFormat: Text.PlainText
        font: Theme.caption
        // Hue 0.93, saturation 0.5, brightness 0.8, at 60 %.
        color: Qt.hsva(0.93, 0.5, 0.8, 0.6)
        Accessible.ignored: true
    }
}
