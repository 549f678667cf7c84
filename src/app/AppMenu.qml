// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// The menu of one menu bar entry: an item for each command (a line before those that ask
// for one). Left and Right ask for the neighbouring menu. Made the first time its entry in
// the menu bar opens it. Drawn in the kit's look, as the window's other menus are.
KitMenu {
    id: root

    required property list<MenuCommand> commands

    /// Left (-1) or Right (1): the neighbouring menu is wanted instead.
    signal stepRequested(int steps)

    Component {
        id: itemComponent

        KitMenuItem {
            id: item

            required property MenuCommand command

            objectName: command.objectName + "Item"
            text: command.text
            // Read out without the "&" that marks the letter picking it.
            Accessible.name: command.text.replace("&", "")
            enabled: command.enabled
            // Room for the key at the right edge.
            rightPadding: keyText.implicitWidth + 28
            implicitWidth: Math.max(200, implicitContentWidth + leftPadding + rightPadding)
            onTriggered: command.trigger()

            Text {
                id: keyText
                objectName: item.command.objectName + "Key"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: item.command.nativeText
                textFormat: Text.PlainText
                font: item.font
                color: Theme.secondary
                opacity: item.enabled ? 1 : 0.5
            }
        }
    }
    Component {
        id: separatorComponent

        KitMenuSeparator {}
    }

    Component.onCompleted: {
        let widest = 0
        for (let i = 0; i < root.commands.length; ++i) {
            const command = root.commands[i]
            // Made in the list the menu shows its items in, where the menu places them anyway.
            if (command.separatorBefore)
                root.addItem(separatorComponent.createObject(root.contentItem))
            const item = itemComponent.createObject(root.contentItem, { command: command }) as Item
            root.addItem(item)
            widest = Math.max(widest, item.implicitWidth)
        }
        // As wide as its widest item, so that no title or key is cut short.
        root.implicitWidth = Math.max(root.implicitWidth, widest + root.leftPadding + root.rightPadding)
    }

    Shortcut {
        enabled: root.visible
        sequence: "Left"
        onActivated: root.stepRequested(-1)
    }
    Shortcut {
        enabled: root.visible
        sequence: "Right"
        onActivated: root.stepRequested(1)
    }
}
