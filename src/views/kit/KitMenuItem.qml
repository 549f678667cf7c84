// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit

// An entry of a KitMenu: its text on a rounded highlight while pointed at or chosen by
// keys. A `destructive` entry reads in red.
MenuItem {
    id: root

    property bool destructive: false

    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    font: Theme.body
    Accessible.name: root.text

    contentItem: Text {
        // Shown without the "&" that marks the letter picking it ("&&" shows one).
        text: root.text.replace(/&(.)/g, "$1")
        textFormat: Text.PlainText
        font: root.font
        color: !root.enabled ? Theme.tertiary : root.destructive ? Theme.red : Theme.primary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    // A submenu's chevron, in the theme's colours (the style's own stays dark on dark).
    arrow: SymbolImage {
        x: root.mirrored ? root.leftPadding : root.width - width - root.rightPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        visible: root.subMenu !== null
        symbol: "chevron.right"
        pointSize: Theme.caption.pixelSize
        color: Theme.secondary
    }
    background: Rectangle {
        implicitWidth: 190
        implicitHeight: 26
        radius: 6
        color: root.highlighted ? Theme.tertiaryFill : "transparent"
    }
}
