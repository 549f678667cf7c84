// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.PastInterview

// A round glass button showing only its symbol; its title is its accessible name and tooltip.
Item {
    id: root

    property string title
    property string symbol
    property color tint: Theme.teal

    signal activated()

    width: 32
    height: 32
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Motion.reduceTransparency ? "transparent" : Theme.glassFill
        border.width: root.activeFocus ? 2 : Motion.reduceTransparency ? 0 : 1
        border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder
    }
    SymbolImage {
        anchors.centerIn: parent
        symbol: root.symbol
        pointSize: Theme.subheadline.pixelSize
        color: root.tint
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: root.activated() }
    ToolTip.visible: hover.hovered
    ToolTip.text: root.title
    ToolTip.delay: 600
}
