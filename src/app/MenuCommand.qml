// SPDX-License-Identifier: MIT
import QtQuick

// One command of the window's menus: its title, its key and whether it can run now. The
// key works from the window's start, whether or not its menu has been made (a menu is made
// the first time it opens).
Shortcut {
    id: root

    /// The title in its menu, with "&" before the letter that picks it there.
    property string text
    /// The key, as "Ctrl+Shift+O".
    property string shortcut
    /// Whether a line separates the command from the one before it in its menu.
    property bool separatorBefore: false

    signal triggered()

    function trigger() {
        if (root.enabled)
            root.triggered()
    }

    sequence: root.shortcut
    onActivated: root.trigger()
}
