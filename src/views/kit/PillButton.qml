// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A small capsule button: a symbol and a title in the caption style, on glass (or plain
// with reduced transparency). A screen may set a larger text, its weight and colour, the
// padding, and glass that stays when transparency is reduced.
Item {
    id: root

    property string title
    property string icon
    property real pointSize: Theme.caption.pixelSize
    property int weight: Font.Medium
    property color tint: Theme.secondary
    property real horizontalPadding: 10
    property real verticalPadding: 6
    property bool keepGlass: false

    signal activated()

    implicitWidth: label.implicitWidth + 2 * root.horizontalPadding
    implicitHeight: label.implicitHeight + 2 * root.verticalPadding
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Motion.reduceTransparency && !root.keepGlass ? "transparent" : Theme.glassFill
        border.width: root.activeFocus ? 2 : Motion.reduceTransparency && !root.keepGlass ? 0 : 1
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
            pointSize: root.pointSize
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: root.pointSize
            font.weight: root.weight
            color: root.tint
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
