// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// The window's menu bar, drawn with Qt Quick's own items so that the window's first frame
// does not load the controls library: each menu is made the first time it opens. Alt with a
// title's underlined letter or F10 (the first menu) opens a menu from the keyboard; Left
// and Right move between open menus.
Rectangle {
    id: root

    /// The menus' entries (AppMenuBarEntry), in order.
    default property alias entries: row.data

    /// Closes the menu of @p from and opens the one @p steps from it, going round.
    function step(from: AppMenuBarEntry, steps: int) {
        const count = row.children.length
        for (let at = 0; at < count; ++at) {
            if (row.children[at] === from) {
                from.close()
                root.entry((at + steps + count) % count).open()
                return
            }
        }
    }
    function entry(index: int): AppMenuBarEntry {
        return row.children[index] as AppMenuBarEntry
    }

    implicitHeight: 40
    color: Theme.windowBackground
    Accessible.role: Accessible.MenuBar

    Row {
        id: row
        x: 4
        height: parent.height
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.separator
    }

    Component.onCompleted: {
        for (let i = 0; i < row.children.length; ++i) {
            const entry = root.entry(i)
            entry.stepRequested.connect(steps => root.step(entry, steps))
        }
    }

    Shortcut {
        sequence: "F10"
        onActivated: {
            if (row.children.length > 0)
                root.entry(0).open()
        }
    }
}
