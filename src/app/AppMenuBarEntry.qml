// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// A menu's title in the menu bar. Its menu (AppMenu) is made the first time it opens.
Item {
    id: root

    /// The title, with "&" before the letter that opens the menu with Alt.
    required property string title
    /// The menu's commands, in order.
    property list<MenuCommand> commands
    /// The menu, once made (an AppMenu; named by file so that the controls library loads only then).
    property var menu: null
    readonly property bool menuOpen: root.menu !== null && root.menu.visible
    readonly property int mnemonicAt: root.title.indexOf("&")
    readonly property string label: root.title.replace("&", "")

    /// Left or Right in the open menu: the bar opens the menu @p steps away instead.
    signal stepRequested(int steps)

    function open() {
        if (root.menu === null) {
            menuLoader.setSource("AppMenu.qml", { objectName: root.objectName + "Popup", commands: root.commands })
            root.menu = menuLoader.item
            root.menu.stepRequested.connect(steps => root.stepRequested(steps))
        }
        root.menu.popup(root, 0, root.height)
    }
    function close() {
        if (root.menu !== null)
            root.menu.close()
    }

    implicitWidth: text.implicitWidth + 12 + 16
    implicitHeight: 40
    width: implicitWidth
    height: parent ? parent.height : implicitHeight
    Accessible.role: Accessible.MenuItem
    Accessible.name: root.label
    Accessible.onPressAction: root.open()

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        radius: 6
        color: root.menuOpen || tap.pressed ? Theme.tertiaryFill : "transparent"
    }

    Text {
        id: text
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        textFormat: Text.PlainText
        font: Theme.body
        color: Theme.primary
        elide: Text.ElideNone
    }

    // The letter that opens the menu with Alt, underlined (on whole pixels, over the highlight).
    Rectangle {
        visible: root.mnemonicAt >= 0
        x: Math.round(text.x + metrics.advanceWidth(root.label.substring(0, root.mnemonicAt)))
        y: Math.round(text.y + metrics.ascent + metrics.underlinePosition)
        width: Math.round(metrics.advanceWidth(root.label.charAt(root.mnemonicAt)))
        height: Math.max(1, Math.round(metrics.lineWidth))
        color: text.color
    }

    FontMetrics {
        id: metrics
        font: text.font
    }

    TapHandler {
        id: tap
        onTapped: root.menuOpen ? root.close() : root.open()
    }

    Shortcut {
        enabled: root.mnemonicAt >= 0
        sequence: "Alt+" + root.label.charAt(root.mnemonicAt)
        onActivated: root.open()
    }

    Loader {
        id: menuLoader
    }
}
