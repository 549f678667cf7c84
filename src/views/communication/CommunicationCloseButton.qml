// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The round close button in a sheet's top trailing corner; its hit area reaches past the circle.
Item {
    id: root

    signal activated()

    width: 28
    height: 28
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: Texts.pick("Close", "Закрыть")
    Accessible.onPressAction: root.activated()
    Keys.onSpacePressed: root.activated()
    Keys.onReturnPressed: root.activated()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Motion.reduceTransparency ? Theme.quaternaryFill : Theme.glassFill
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder
    }
    SymbolImage {
        anchors.centerIn: parent
        symbol: "xmark"
        pointSize: Theme.subheadline.pixelSize
        font.weight: Font.DemiBold
        color: Theme.secondary
    }
    MouseArea {
        anchors.centerIn: parent
        width: parent.width * 1.6
        height: parent.height * 1.6
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
