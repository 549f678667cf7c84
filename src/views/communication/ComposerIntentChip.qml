// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// One kind of e-mail as a capsule: teal and filled when chosen.
Item {
    id: root

    property string title
    property string symbol
    property color accent: Theme.appTeal
    property bool selected: false

    signal activated()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 14
    opacity: root.enabled ? 1 : 0.5
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: if (root.enabled) root.activated()
    Keys.onSpacePressed: if (root.enabled) root.activated()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.selected ? Qt.alpha(root.accent, 0.15) : "transparent"
        border.width: root.activeFocus ? 2 : 0.5
        border.color: root.activeFocus ? Theme.appTeal : root.selected ? Qt.alpha(root.accent, 0.4) : Qt.rgba(1, 1, 1, 0.15)
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 5
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.caption.pixelSize
            color: root.selected ? root.accent : Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: root.selected ? root.accent : Theme.secondary
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
