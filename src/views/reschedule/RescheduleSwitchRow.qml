// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A switch of the reschedule sheet: its symbol and label, and the switch at the trailing edge.
// A click, Space or Return toggles it; a disabled one is drawn dimmed and does not move.
Item {
    id: root

    property string symbol
    property string title
    property bool checked
    property color accent: Theme.appTeal

    signal toggled()

    implicitHeight: 28
    activeFocusOnTab: root.enabled
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.onToggleAction: if (root.enabled) root.toggled()
    Accessible.onPressAction: if (root.enabled) root.toggled()
    Keys.onSpacePressed: if (root.enabled) root.toggled()
    Keys.onReturnPressed: if (root.enabled) root.toggled()

    Row {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        opacity: root.enabled ? 1 : 0.5
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.subheadline.pixelSize
            color: Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - track.width - 40
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            color: Theme.primary
            elide: Text.ElideRight
        }
    }
    Rectangle {
        id: track
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 22
        radius: height / 2
        opacity: root.enabled ? 1 : 0.45
        color: root.checked ? root.accent : Theme.tertiaryFill
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.appTeal
        Rectangle {
            width: 18
            height: 18
            radius: 9
            anchors.verticalCenter: parent.verticalCenter
            x: root.checked ? parent.width - width - 2 : 2
            color: "white"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.08)
            Behavior on x { enabled: !Motion.reduceMotion; NumberAnimation { duration: 120 } }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled()
    }
}
