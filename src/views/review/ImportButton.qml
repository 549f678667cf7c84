// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The review queue's import button: the tray symbol and a title on a capsule, on glass
// when `glass` is set (plain with reduced transparency). Reached by Tab, pressed by the
// pointer, Space or Return.
Item {
    id: root

    property string title
    property bool semibold: false
    property bool glass: false

    signal activated()

    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 16
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.glass && !Motion.reduceTransparency ? Theme.glassFill
             : mouse.containsMouse ? Theme.quaternaryFill : "transparent"
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "tray.and.arrow.down.fill"
            pointSize: Theme.callout.pixelSize
            color: Theme.primary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.callout.pixelSize
            font.weight: root.semibold ? Font.DemiBold : Font.Normal
            color: Theme.primary
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
