// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A teammate as a capsule: initials on the member's colour, name and role; tinted when picked.
Item {
    id: root

    required property string name
    required property string initials
    required property real hue
    required property string roleName
    required property bool selected
    readonly property color memberColor: Qt.hsva(root.hue, 0.65, 0.8, 1)

    signal activated()

    implicitWidth: content.implicitWidth + 28
    implicitHeight: content.implicitHeight + 20
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: root.name + ", " + root.roleName
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.selected ? Qt.alpha(root.memberColor, 0.15) : "transparent"
        border.width: root.activeFocus ? 2 : 0.5
        border.color: root.activeFocus ? Theme.appTeal : root.selected ? Qt.alpha(root.memberColor, 0.4)
                                                                       : Qt.rgba(1, 1, 1, 0.08)
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 10
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 16
            color: root.memberColor
            Text {
                anchors.centerIn: parent
                text: root.initials
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.bold: true
                color: "white"
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: root.name
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: root.selected ? root.memberColor : Theme.secondary
            }
            Text {
                text: root.roleName
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                color: Theme.secondary
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
