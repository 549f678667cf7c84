// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Calendar

// An hour or minute picker of the calendar: the value as two digits. A click (or Space)
// opens the list of options at the current value, below the picker or above it, whichever
// the window has room for; the list scrolls with the wheel and its scroll bar. There the
// arrows move the keyboard's highlight, which the pointer leaves where it is, and Return or
// a click picks. On the closed picker the arrows step the value.
KitButton {
    id: root

    property int options: 24
    property int step: 1
    property int value: 0
    /// The row of the current value.
    readonly property int valueRow: Math.max(0, Math.min(root.options - 1, Math.floor(root.value / root.step)))
    readonly property real rowHeight: 26
    readonly property bool listOpen: list.visible

    signal chosen(int value)

    function two(v: int): string {
        return v < 10 ? "0" + v : String(v)
    }
    function pick(row: int) {
        list.close()
        root.chosen(row * root.step)
    }

    implicitWidth: 56
    leftPadding: 8
    rightPadding: 8
    text: two(root.value)
    Accessible.role: Accessible.ComboBox
    Accessible.description: root.text
    onClicked: list.open()
    Keys.onUpPressed: root.chosen(Math.min(root.value + root.step, (root.options - 1) * root.step))
    Keys.onDownPressed: root.chosen(Math.max(root.value - root.step, 0))

    Popup {
        id: list

        // Eight rows when the window has room for them.
        readonly property real wanted: Math.min(root.options, 8) * root.rowHeight + list.topPadding + list.bottomPadding
        readonly property real gap: 4
        readonly property real edge: 8

        // Below the picker when the list fits there or there is more room there than above,
        // above it otherwise, never past the window's edges.
        function place() {
            const window = root.Window.window
            const top = root.mapToItem(null, 0, 0).y
            const below = window ? window.height - (top + root.height + list.gap + list.edge) : list.wanted
            const above = top - list.gap - list.edge
            const down = below >= list.wanted || below >= above
            list.height = Math.max(root.rowHeight + list.topPadding + list.bottomPadding,
                                   Math.min(list.wanted, down ? below : above))
            list.y = down ? root.height + list.gap : -list.gap - list.height
        }

        objectName: root.objectName + "List"
        x: (root.width - list.width) / 2
        width: root.width + 16
        padding: 5
        margins: list.edge
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onAboutToShow: {
            list.place()
            rows.currentIndex = root.valueRow
            rows.positionViewAtIndex(root.valueRow, ListView.Center)
        }
        onClosed: root.forceActiveFocus()

        background: Rectangle {
            radius: 10
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.glassBorder
        }
        ListView {
            id: rows
            objectName: root.objectName + "Options"
            anchors.fill: parent
            clip: true
            focus: true
            model: root.options
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            Accessible.role: Accessible.List
            Accessible.name: root.Accessible.name
            Keys.onReturnPressed: root.pick(rows.currentIndex)
            Keys.onEnterPressed: root.pick(rows.currentIndex)
            Keys.onSpacePressed: root.pick(rows.currentIndex)
            ScrollBar.vertical: ScrollBar {
                id: bar
                objectName: root.objectName + "ScrollBar"
                policy: rows.contentHeight > rows.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            delegate: Rectangle {
                id: option
                required property int index
                readonly property bool chosen: option.index === root.valueRow
                objectName: root.objectName + "Option" + option.index
                width: rows.width - (bar.visible ? bar.width + 2 : 0)
                height: root.rowHeight
                radius: 6
                // The keyboard's highlight stays where the arrows put it; the pointer only
                // tints the row it rests on.
                color: option.ListView.isCurrentItem ? Theme.tertiaryFill : hover.hovered ? Theme.quaternaryFill : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: label.text
                Accessible.selected: option.chosen
                Accessible.onPressAction: root.pick(option.index)

                Text {
                    id: label
                    anchors.centerIn: parent
                    text: root.two(option.index * root.step)
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.body.pixelSize
                    font.family: Theme.body.family
                    font.weight: option.chosen ? Font.Bold : Font.Normal
                    color: Theme.primary
                }
                HoverHandler {
                    id: hover
                }
                TapHandler {
                    onTapped: root.pick(option.index)
                }
            }
        }
    }
}
