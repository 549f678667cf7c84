// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Workspace
import VELQ.Comparison

// A badge of a comparison column: an optional symbol or dot and a caption on a capsule of
// its colour, faint; `neutral` draws it on the plain fill instead.
Rectangle {
    id: root

    property string text
    property string symbol
    property bool dot: false
    property bool bordered: false
    property bool neutral: false
    property color tint: Theme.appTeal
    property string accessibleName: root.text

    implicitWidth: row.implicitWidth + (root.bordered ? 16 : 14)
    implicitHeight: row.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: root.neutral ? Theme.quaternaryFill : Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.12)
    border.width: root.bordered ? 0.5 : 0
    border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.2)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.accessibleName

    Row {
        id: row
        anchors.centerIn: parent
        spacing: root.neutral ? 3 : 4
        opacity: root.neutral ? 0.7 : 1.0
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.dot
            width: 5
            height: 5
            radius: 2.5
            color: root.tint
        }
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol.length > 0
            symbol: root.symbol
            pointSize: Theme.caption.pixelSize
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            font.weight: root.symbol === "star.fill" ? Font.DemiBold : Font.Medium
            color: root.tint
        }
    }
}
