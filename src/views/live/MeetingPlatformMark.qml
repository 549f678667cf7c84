// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// The detected call platform's mark: a rounded square in the platform's colour with its
// initial, 22 by 22.
Rectangle {
    id: root

    property string platform

    implicitWidth: 22
    implicitHeight: 22
    radius: 5
    color: root.platform === "zoom" ? "#2D8CFF"
         : root.platform === "teams" ? "#5059C9"
         : root.platform === "meet" ? "#00897B" : Theme.gray
    Accessible.role: Accessible.Graphic
    Accessible.name: root.platform === "zoom" ? "Zoom"
                   : root.platform === "teams" ? "Teams"
                   : root.platform === "meet" ? "Meet" : Texts.pick("Call", "Звонок")

    Text {
        anchors.centerIn: parent
        text: root.platform === "zoom" ? "Z" : root.platform === "teams" ? "T" : root.platform === "meet" ? "M" : "?"
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.bold: true
        color: "white"
    }
}
