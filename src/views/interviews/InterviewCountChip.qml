// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Interviews

// A grey capsule with a symbol and a number: transcript segments or insights.
Rectangle {
    id: root

    property string symbol
    property int count: 0

    implicitWidth: countRow.implicitWidth + 14
    implicitHeight: countRow.implicitHeight + 6
    radius: height / 2
    color: Theme.quaternaryFill
    border.color: Theme.separator
    border.width: 0.5

    Row {
        id: countRow
        anchors.centerIn: parent
        spacing: 3
        opacity: 0.65
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.caption2.pixelSize
        }
        Text {
            text: String(root.count)
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
        }
    }
}
