// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit

// An entry of a KitMenu: its text on a rounded highlight while pointed at or chosen by
// keys, after its `symbol` when it has one. A `destructive` entry reads in red. In a menu
// whose other entries carry symbols, `symbolRoom` keeps the symbol's place free on an entry
// without one, so that the texts line up.
MenuItem {
    id: root

    property bool destructive: false
    property string symbol: ""
    property bool symbolRoom: root.symbol.length > 0
    readonly property color tint: !root.enabled ? Theme.tertiary : root.destructive ? Theme.red : Theme.primary

    // The pointer picks out the entry it rests on (and opens a submenu there), whatever the
    // platform says of hover effects.
    hoverEnabled: true
    leftPadding: root.symbolRoom && !root.mirrored ? 32 : 10
    rightPadding: root.symbolRoom && root.mirrored ? 32 : 10
    topPadding: 5
    bottomPadding: 5
    font: Theme.body
    Accessible.name: root.text

    contentItem: Text {
        // Shown without the "&" that marks the letter picking it ("&&" shows one).
        text: root.text.replace(/&(.)/g, "$1")
        textFormat: Text.PlainText
        font: root.font
        color: root.tint
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    SymbolImage {
        objectName: "menuItemSymbol"
        visible: root.symbol.length > 0
        x: root.mirrored ? root.width - 10 - width : 10
        width: 16
        anchors.verticalCenter: parent.verticalCenter
        symbol: root.symbol
        pointSize: Theme.body.pixelSize
        color: root.tint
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
