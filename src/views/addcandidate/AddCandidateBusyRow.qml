// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// A row that says what is being worked on, its text pulsing slowly between 35 % and 85 %
// opacity (1.2 s each way) on the kit's clock; at rest with reduced motion.
Rectangle {
    id: root

    property string text

    implicitHeight: 44
    height: Math.max(44, label.implicitHeight + 16)
    radius: 8
    color: Theme.quaternaryFill
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    PulseClock {
        id: pulse
        period: 2.4
        frameRate: 15
        visible: root.visible && !Motion.reduceMotion
    }
    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width - 24
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline.pixelSize
        font.weight: Font.Medium
        color: Theme.secondary
        opacity: 0.35 + 0.5 * pulse.swing
    }
}
