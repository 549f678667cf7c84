// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Onboarding

// The centred heading of an onboarding step: an optional symbol, a title and a subtitle.
Column {
    id: root

    property string symbol
    property string title
    property string subtitle

    spacing: 8

    SymbolImage {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.symbol.length > 0
        symbol: root.symbol
        pointSize: 40
        color: Theme.appTeal
    }
    Text {
        width: parent.width
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.title2.pixelSize
        font.weight: Font.Bold
        color: Theme.primary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        width: parent.width
        text: root.subtitle
        textFormat: Text.PlainText
        font: Theme.subheadline
        color: Theme.secondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
