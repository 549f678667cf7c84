// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.CandidateDetail

// A chip of the match card: a small symbol and a text in one colour on the same colour, faint.
Rectangle {
    id: root

    property string text
    property string symbol
    property color tint

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 10
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.10)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: 9
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            color: root.tint
        }
    }
}
