// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Live

// The round "jump to latest" button that floats over the bottom of an insight list while
// the user has scrolled away from its end; it scales and fades in and out.
AbstractButton {
    id: root

    property bool shown: false

    objectName: "jumpToLatestButton"
    implicitWidth: 32
    implicitHeight: 32
    visible: opacity > 0.01
    enabled: root.shown
    opacity: root.shown ? 1 : 0
    scale: root.shown ? 1 : 0.8
    Behavior on opacity { NumberAnimation { duration: Motion.reduceMotion ? 0 : 200 } }
    Behavior on scale { NumberAnimation { duration: Motion.reduceMotion ? 0 : 200; easing.type: Easing.OutCubic } }
    focusPolicy: Qt.StrongFocus
    Accessible.name: Texts.pick("Jump to latest insight", "К последнему инсайту")
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        radius: width / 2
        color: Theme.glassFill
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.appTeal : Theme.glassBorder
    }
    contentItem: SymbolImage {
        symbol: "arrow.down"
        pointSize: 13
        font.weight: Font.DemiBold
        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.8)
    }
}
