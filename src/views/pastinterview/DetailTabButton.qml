// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.PastInterview

// One tab of a screen's tab bar: its symbol and title, highlighted while selected.
Rectangle {
    id: root

    property string title
    property string symbol
    property bool selected: false

    signal activated()

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 10
    radius: height / 2
    color: root.selected ? Qt.alpha(Theme.appTeal, 0.15) : "transparent"
    border.width: root.activeFocus ? 2 : 0
    border.color: Theme.appTeal
    activeFocusOnTab: true
    Accessible.role: Accessible.PageTab
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.subheadline.pixelSize
            color: root.selected ? Theme.appTeal : Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: root.selected ? Font.DemiBold : Font.Normal
            color: root.selected ? Theme.primary : Theme.secondary
        }
    }
    TapHandler { onTapped: root.activated() }
}
