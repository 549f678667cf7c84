// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Interviews

// A capsule button on glass with an optional symbol and label: a status chip, the
// new-interview button, the sort button.
Rectangle {
    id: root

    property string label
    property string symbol
    property bool selected: false
    property string accessibleName: root.label
    signal clicked()

    implicitWidth: glassRow.implicitWidth + (root.label.length > 0 ? 28 : 16)
    implicitHeight: glassRow.implicitHeight + 14
    radius: height / 2
    color: root.selected ? Qt.rgba(Theme.appTeal.r, Theme.appTeal.g, Theme.appTeal.b, 0.18) : Theme.glassFill
    border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder
    border.width: root.activeFocus ? 1.5 : 0.5
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.checked: root.selected
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()

    Row {
        id: glassRow
        anchors.centerIn: parent
        spacing: 5
        SymbolImage {
            visible: root.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.subheadline.pixelSize
            color: Theme.primary
        }
        Text {
            visible: root.label.length > 0
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: root.selected ? Font.DemiBold : Font.Medium
            color: Theme.primary
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
