// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// The red "live" dot: it fades between full and 0.4 opacity once a second, and stands
// still when motion is reduced.
Rectangle {
    id: root

    implicitWidth: 8
    implicitHeight: 8
    radius: width / 2
    color: Theme.red
    Accessible.ignored: true

    SequentialAnimation on opacity {
        running: root.visible && !Motion.reduceMotion
        loops: Animation.Infinite
        onRunningChanged: if (!running) root.opacity = 1
        NumberAnimation { to: 0.4; duration: 1000; easing.type: Easing.InOutQuad }
        NumberAnimation { to: 1; duration: 1000; easing.type: Easing.InOutQuad }
    }
}
