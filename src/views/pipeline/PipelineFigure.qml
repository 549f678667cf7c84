// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// One figure of the figures row: the value over its symbol and caption. A new value
// cross-fades in (at once with reduced motion).
Column {
    id: root

    property string valueName
    property string value
    property string caption
    property string symbol
    property color tint: Theme.orange

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: root.caption + ": " + root.value

    Text {
        id: shown
        objectName: root.valueName
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.value
        textFormat: Text.PlainText
        font.pixelSize: Theme.title.pixelSize
        font.bold: true
        color: Theme.primary

        Behavior on text {
            enabled: !Motion.reduceMotion
            SequentialAnimation {
                NumberAnimation { target: shown; property: "opacity"; to: 0; duration: 90 }
                PropertyAction {}
                NumberAnimation { target: shown; property: "opacity"; to: 1; duration: 120 }
            }
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            pointSize: Theme.caption2.pixelSize
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.caption
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            color: Theme.secondary
        }
    }
}
