// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Interviews

// A fit level with its count under the statistics; a button that sets the fit filter.
Rectangle {
    id: root

    property int count: 0
    property string label
    property string symbol
    property color tint: Theme.green
    property bool active: false
    readonly property bool disabled: root.count === 0
    signal clicked()

    implicitWidth: fitRow.implicitWidth + 20
    implicitHeight: fitRow.implicitHeight + 12
    radius: height / 2
    color: root.active ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.15) : Theme.quaternaryFill
    border.color: root.active ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.3) : root.activeFocus ? Theme.appTeal : "transparent"
    border.width: root.active || root.activeFocus ? 1 : 0
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label + " " + root.count
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()

    Row {
        id: fitRow
        anchors.centerIn: parent
        spacing: 5
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.caption2.pixelSize
            color: root.disabled ? Theme.tertiary : root.tint
        }
        Text {
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            font.weight: Font.Medium
            color: root.disabled ? Theme.tertiary : Theme.secondary
        }
        Text {
            text: String(root.count)
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            font.bold: true
            color: root.disabled ? Theme.tertiary : root.tint
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
