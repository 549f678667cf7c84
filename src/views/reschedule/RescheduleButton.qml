// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A capsule button of the reschedule sheet: a symbol beside a title, on glass,
// on a tinted fill or on nothing. Space and Return press it; a disabled one is drawn at 40 %.
Item {
    id: root

    property string title
    property string symbol
    property color tint: Theme.primary
    // "glass", "tinted" or "plain".
    property string look: "glass"
    property int horizontalPadding: 14
    property int verticalPadding: 8
    property font labelFont: Theme.subheadline

    signal activated()

    implicitWidth: label.implicitWidth + 2 * root.horizontalPadding
    implicitHeight: label.implicitHeight + 2 * root.verticalPadding
    opacity: root.enabled ? 1 : 0.4
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: if (root.enabled) root.activated()
    Keys.onSpacePressed: if (root.enabled) root.activated()
    Keys.onReturnPressed: if (root.enabled) root.activated()
    Keys.onEnterPressed: if (root.enabled) root.activated()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.look === "tinted" ? Qt.alpha(root.tint, 0.1)
             : root.look === "glass" ? (Motion.reduceTransparency ? Theme.quaternaryFill : Theme.glassFill)
             : "transparent"
        border.width: root.activeFocus ? 2 : root.look === "glass" ? 1 : 0
        border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.appTeal
            opacity: area.pressed ? 0.2 : area.containsMouse ? 0.08 : 0
        }
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 6

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol.length > 0
            symbol: root.symbol
            pointSize: root.labelFont.pixelSize
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: root.labelFont.pixelSize
            font.weight: Font.Medium
            color: root.tint
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
