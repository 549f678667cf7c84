// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// One suggested slot: a confidence dot, the weekday and time, its urgency label when it has
// one, and a warning mark when it is not checked against the calendar. Selected while it is
// the sheet's date; a click, Space or Return picks it.
Item {
    id: root

    required property string key
    required property string dateText
    required property string accessibleName
    required property color dotColor
    required property string urgencyLabel
    required property bool selected
    required property bool unchecked
    readonly property color teal: Qt.hsva(0.5, 0.7, 0.85, 1)

    signal activated()

    objectName: "slotChip"
    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 12
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.checkable: true
    Accessible.checked: root.selected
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
    }
    // The selected chip is filled with the accent, so that its white text reads on any theme.
    Rectangle {
        objectName: "chipSelectedFill"
        anchors.fill: parent
        radius: height / 2
        visible: root.selected
        color: Qt.darker(root.teal, 1.25)
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.appTeal
        opacity: area.pressed ? 0.2 : area.containsMouse ? 0.08 : 0
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 6

        Rectangle {
            objectName: "chipDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: root.dotColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.dateText
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: root.selected ? "white" : Theme.primary
        }
        SymbolImage {
            objectName: "chipUnchecked"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.unchecked
            symbol: "exclamationmark.triangle"
            pointSize: Theme.caption.pixelSize
            color: root.selected ? "white" : Theme.orange
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.urgencyLabel.length > 0
            width: urgency.implicitWidth + 10
            height: urgency.implicitHeight + 2
            radius: height / 2
            color: Qt.alpha(root.teal, 0.3)
            Text {
                id: urgency
                anchors.centerIn: parent
                text: root.urgencyLabel
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.DemiBold
                color: root.selected ? "white" : Theme.primary
            }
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
