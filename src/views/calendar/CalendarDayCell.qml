// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Calendar

// One day of the calendar's grid: the day number, filled when selected, outlined when today,
// dimmed when it cannot be picked.
AbstractButton {
    id: root

    required property int index
    required property int day
    required property bool inMonth
    required property bool selected
    required property bool today
    required property bool pickable
    required property string accessibleName
    property color accent: Theme.appTeal

    signal picked(int row)

    objectName: "calendarDay-" + index
    height: 34
    enabled: root.pickable
    focusPolicy: root.pickable ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.checkable: true
    Accessible.checked: root.selected
    onClicked: root.picked(root.index)

    contentItem: Text {
        text: String(root.day)
        textFormat: Text.PlainText
        font.pixelSize: Theme.callout.pixelSize
        font.family: Theme.callout.family
        font.weight: root.selected ? Font.Bold : root.today ? Font.DemiBold : Font.Normal
        color: root.selected ? "white" : !root.enabled ? Theme.tertiary : Theme.primary
        opacity: root.inMonth ? 1 : 0.6
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width, parent.height)
            height: width
            radius: width / 2
            color: root.selected ? root.accent : root.hovered && root.enabled ? Theme.quaternaryFill : "transparent"
            border.width: root.visualFocus ? 2 : root.today && !root.selected ? 1 : 0
            border.color: root.visualFocus ? Theme.appTeal : Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.6)
        }
    }
}
