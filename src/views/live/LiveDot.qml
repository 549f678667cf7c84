// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// The red "live" dot: it fades between full and 0.4 opacity once a second, and stands
// still when motion is reduced. An 8-point fade needs few steps: it moves fifteen times
// a second, so that a window showing nothing else that moves repaints no more than that.
Rectangle {
    id: root

    implicitWidth: 8
    implicitHeight: 8
    radius: width / 2
    color: Theme.red
    opacity: 1 - 0.6 * pulse.swing
    Accessible.ignored: true

    PulseClock {
        id: pulse
        objectName: "liveDotPulse"
        period: 2
        frameRate: 15
    }
}
