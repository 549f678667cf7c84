// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// One rounded placeholder bar with a highlight sweeping across it while content loads;
// a still bar at 60 % opacity under reduce motion.
Rectangle {
    id: root

    property real lineWidth: -1
    property real lineHeight: 12
    property real delay: 0
    readonly property real phase: clock.phase

    implicitWidth: root.lineWidth >= 0 ? root.lineWidth : 0
    implicitHeight: root.lineHeight
    radius: root.lineHeight * 0.5
    color: Qt.rgba(1, 1, 1, 0.14)
    opacity: Motion.reduceMotion ? 0.6 : 1

    ShimmerClock {
        id: clock
        duration: 1.8
        delay: root.delay
    }

    // Same rounded shape as the bar, so the highlight never leaves it.
    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        radius: root.radius
        visible: clock.animating
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: clock.leadingStop; color: "#00ffffff" }
            GradientStop { position: clock.peakStop; color: Qt.rgba(1, 1, 1, 0.45) }
            GradientStop { position: clock.trailingStop; color: "#00ffffff" }
        }
    }
}
