// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Calendar

// An hour or minute picker of the calendar: the value as two digits; a click opens the list of
// options, the arrow keys step through them.
KitButton {
    id: root

    property int options: 24
    property int step: 1
    property int value: 0

    signal chosen(int value)

    function two(v: int): string {
        return v < 10 ? "0" + v : String(v)
    }

    implicitWidth: 56
    leftPadding: 8
    rightPadding: 8
    text: two(root.value)
    Accessible.description: root.text
    onClicked: menu.open()
    Keys.onUpPressed: root.chosen(Math.min(root.value + root.step, (root.options - 1) * root.step))
    Keys.onDownPressed: root.chosen(Math.max(root.value - root.step, 0))

    KitMenu {
        id: menu
        objectName: root.objectName + "Menu"
        y: root.height + 4
        width: root.width + 16
        height: Math.min(implicitHeight, 260)
        Repeater {
            model: root.options
            KitMenuItem {
                required property int index
                text: root.two(index * root.step)
                font.bold: index * root.step === root.value
                onTriggered: root.chosen(index * root.step)
            }
        }
    }
}
