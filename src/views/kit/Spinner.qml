// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit

// A busy indicator made of Qt Quick's own items, in the look of the controls' one: a ring
// of ten small circles inside a padding of 6, one of them filled, the filled one going round
// while it runs. Screens that show one in their first frame use it so that the frame does
// not load the controls library.
Item {
    id: root

    property bool running: true
    property color color: Theme.secondary
    /// Which circle is filled: goes from 0 to 10 once a second while running.
    property real phase

    readonly property real contentSize: Math.max(0, Math.min(root.width, root.height) - 12)
    readonly property real dot: root.contentSize / 6

    implicitWidth: 60
    implicitHeight: 60
    opacity: root.running ? 1 : 0
    Accessible.role: Accessible.Indicator

    Repeater {
        model: 10

        Rectangle {
            required property int index
            readonly property real angle: index * 2 * Math.PI / 10 - Math.PI / 2
            readonly property real ring: root.contentSize / 2 - root.dot / 2

            x: root.width / 2 + Math.cos(angle) * ring - width / 2
            y: root.height / 2 + Math.sin(angle) * ring - height / 2
            width: root.dot
            height: root.dot
            radius: width / 2
            color: Math.floor(root.phase) % 10 === index ? root.color : "transparent"
            border.width: 1
            border.color: root.color
            antialiasing: true
        }
    }

    NumberAnimation on phase {
        running: root.running && root.visible
        from: 0
        to: 10
        duration: 1000
        loops: Animation.Infinite
    }
}
