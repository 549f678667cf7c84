// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// Lays a soft white highlight that sweeps once per `duration` seconds over its content;
// under reduce motion the content is shown still at 60 % opacity.
Item {
    id: root

    property real duration: 1.8
    property real delay: 0
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    ShimmerClock {
        id: clock
        duration: root.duration
        delay: root.delay
    }

    Item {
        id: holder
        anchors.fill: parent
        opacity: clock.animating ? 1 : (Motion.reduceMotion ? 0.6 : 1)
    }

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        visible: clock.animating
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: clock.leadingStop; color: "#00ffffff" }
            GradientStop { position: clock.peakStop; color: Qt.rgba(1, 1, 1, 0.45) }
            GradientStop { position: clock.trailingStop; color: "#00ffffff" }
        }
    }
}
