// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// A round symbol button of the live controls: a symbol on an optional filled circle,
// pressed by a click, Space or Return.
Item {
    id: root

    property string symbol
    property string label
    property real symbolSize: 13
    property color symbolColor: Theme.primary
    property color fill: "transparent"

    signal activated()

    implicitWidth: 28
    implicitHeight: 28
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.fill
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.appTeal
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.primary
        opacity: tap.pressed ? 0.15 : hover.hovered ? 0.07 : 0
    }
    SymbolImage {
        anchors.centerIn: parent
        symbol: root.symbol
        pointSize: root.symbolSize
        color: root.symbolColor
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        id: tap
        onTapped: root.activated()
    }
}
