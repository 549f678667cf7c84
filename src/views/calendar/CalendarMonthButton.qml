// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Calendar

// A month arrow of the calendar's header: a chevron in a 28 × 28 point target.
AbstractButton {
    id: root

    property string symbol

    implicitWidth: 28
    implicitHeight: 28
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button

    contentItem: SymbolImage {
        symbol: root.symbol
        pointSize: Theme.caption.pixelSize
        font.weight: Font.DemiBold
        color: root.enabled ? Theme.secondary : Theme.tertiary
        opacity: root.enabled ? 1 : 0.5
    }
    background: Rectangle {
        radius: width / 2
        color: root.down ? Theme.tertiaryFill : root.hovered && root.enabled ? Theme.quaternaryFill : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.appTeal
    }
}
