// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Live

// The logo of a call platform ("zoom", "teams", "meet", "unknown"): our own simple artwork,
// a rounded tile in the platform's colour with a white mark, drawn to fill its square.
Rectangle {
    id: root

    property string platform: "unknown"
    property real cornerRadius: 7

    implicitWidth: 30
    implicitHeight: 30
    radius: root.cornerRadius
    color: root.platform === "zoom" ? "#2D8CFF"
         : root.platform === "teams" ? "#5B5FC7"
         : root.platform === "meet" ? "#0F9D58" : "#8E7CC3"
    border.width: 0.5
    border.color: Theme.separator
    Accessible.ignored: true

    SymbolImage {
        anchors.centerIn: parent
        visible: root.platform !== "teams"
        symbol: root.platform === "unknown" ? "questionmark" : "rectangle.inset.filled.and.person.filled"
        pointSize: root.width * 0.45
        color: "white"
    }
    Text {
        anchors.centerIn: parent
        visible: root.platform === "teams"
        text: "T"
        textFormat: Text.PlainText
        font.pixelSize: root.width * 0.55
        font.bold: true
        color: "white"
    }
}
