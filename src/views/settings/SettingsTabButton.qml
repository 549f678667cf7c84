// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit

// One tab of the settings window: its symbol over its title, tinted while it is the tab shown.
// A TabButton, so that a screen reader hears a tab (a control's own type sets its role, over
// Accessible.role). Which tab is checked is the window's to say: a click does not toggle it.
TabButton {
    id: root

    property string symbol

    implicitWidth: Math.max(84, root.implicitContentWidth + 20)
    implicitHeight: 50
    checkable: false
    autoExclusive: false
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.text
    Accessible.checkable: true
    Accessible.checked: root.checked
    Keys.onReturnPressed: root.clicked()
    Keys.onSpacePressed: root.clicked()

    background: Rectangle {
        radius: 8
        color: root.checked ? Theme.tertiaryFill : root.hovered ? Theme.quaternaryFill : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.appTeal
    }
    contentItem: Column {
        spacing: 2
        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: root.symbol
            pointSize: 16
            color: root.checked ? Theme.appTeal : Theme.secondary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.text
            textFormat: Text.PlainText
            font: Theme.caption
            color: root.checked ? Theme.appTeal : Theme.secondary
        }
    }
}
