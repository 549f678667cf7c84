// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit

// The app's plain push button: a soft capsule, filled with the accent when `highlighted`
// (the default answer), a teal ring while it has the keyboard focus. No square outline. A
// `destructive` answer reads in red.
//
//   KitButton { text: Texts.pick("Join", "Вступить"); highlighted: true; onClicked: … }
Button {
    id: root

    property bool destructive: false

    padding: 6
    leftPadding: 14
    rightPadding: 14
    font: Theme.body
    Accessible.name: root.text

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: root.highlighted || root.checked ? "white" : !root.enabled ? Theme.tertiary : root.destructive ? Theme.red : Theme.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 72
        implicitHeight: 28
        radius: height / 2
        color: root.highlighted || root.checked ? Qt.darker(root.destructive ? Theme.red : Theme.appTeal, root.down ? 1.15 : 1.0)
             : root.down ? Theme.tertiaryFill : root.hovered ? Theme.quaternaryFill : Theme.glassFill
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Theme.appTeal : Theme.glassBorder
    }
}
