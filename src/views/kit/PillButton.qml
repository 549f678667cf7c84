// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A small capsule button: a symbol and a title in the caption style, on glass (or plain
// with reduced transparency).
Item {
    id: root

    property string title
    property string icon

    signal activated()

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 12
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Motion.reduceTransparency ? "transparent" : Theme.glassFill
        border.width: root.activeFocus ? 2 : Motion.reduceTransparency ? 0 : 1
        border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.appTeal
            opacity: tap.pressed ? 0.2 : hover.hovered ? 0.1 : 0
        }
    }

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 5

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.icon.length > 0
            symbol: root.icon
            pointSize: Theme.caption.pixelSize
            color: Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            font.weight: Font.Medium
            color: Theme.secondary
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: root.activated()
    }
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
}
