// SPDX-License-Identifier: MIT
import QtQuick
import VELQ

// A small plain button showing one symbol; works by mouse, Space and Return.
Item {
    id: root

    property string symbol
    property string accessibleName
    property color tint: Theme.secondary
    property real pointSize: Theme.caption.pixelSize

    signal activated()

    implicitWidth: Math.max(22, glyph.implicitWidth + 8)
    implicitHeight: Math.max(22, glyph.implicitHeight + 4)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.appTeal
    }
    SymbolImage {
        id: glyph
        anchors.centerIn: parent
        symbol: root.symbol
        pointSize: root.pointSize
        color: root.tint
    }
    TapHandler {
        onTapped: root.activated()
    }
}
