// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Home

// A quick action of the home screen: a symbol and a title on a glass capsule (on an opaque
// one with reduced transparency). Space, Return or a click runs it.
Item {
    id: root

    property string title
    property string icon
    property bool small: false

    signal activated()

    implicitWidth: label.implicitWidth + (root.small ? 20 : 28)
    implicitHeight: label.implicitHeight + (root.small ? 8 : 16)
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
        color: Motion.reduceTransparency ? Theme.quaternaryFill : Theme.glassFill
        border.width: root.activeFocus ? 2 : 1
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
        spacing: 6

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.icon
            pointSize: root.small ? 10 : 13
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font: root.small ? Theme.caption : Theme.subheadline
            color: Theme.primary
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
}
