// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit

// A pop-up picker: a rounded box that reads `shown` (the chosen row's text, or whatever the
// owner shows for a value outside the rows) with a chevron. By mouse, Space, Return or Down it
// opens the kit's menu of `choices` with the chosen row highlighted; the arrows and Return
// pick there. A choice reaches the owner through `chosen`: the owner's value decides what
// shows, so a refused choice changes nothing. Its accessible name is the owner's to set. An
// owner that draws the picker otherwise (a capsule in a row) gives its own background and
// content; the chevron belongs to the box drawn here.
AbstractButton {
    id: root

    property var choices: []
    property int selected: -1
    property string shown
    readonly property bool menuOpen: menu.visible

    signal chosen(int index)

    function openMenu() {
        menu.popup(root, 0, root.height + 4)
        menu.currentIndex = root.selected
    }

    implicitWidth: 200
    implicitHeight: Math.max(30, root.implicitContentHeight + 12)
    leftPadding: 10
    rightPadding: 28
    focusPolicy: Qt.StrongFocus
    font: Theme.body
    Accessible.role: Accessible.ComboBox
    Accessible.description: root.shown
    onClicked: root.openMenu()
    Keys.onReturnPressed: root.openMenu()
    Keys.onEnterPressed: root.openMenu()
    Keys.onDownPressed: root.openMenu()

    background: Rectangle {
        radius: 8
        color: root.hovered || root.menuOpen ? Theme.tertiaryFill : Theme.quaternaryFill
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Theme.appTeal : Theme.glassBorder

        SymbolImage {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.up.chevron.down"
            pointSize: Theme.caption2.pixelSize
            color: Theme.secondary
        }
    }
    contentItem: Text {
        text: root.shown
        textFormat: Text.PlainText
        font: root.font
        color: root.enabled ? Theme.primary : Theme.tertiary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    KitMenu {
        id: menu
        objectName: root.objectName + "Menu"
        width: Math.max(root.width, 200)
        Repeater {
            model: root.choices
            delegate: KitMenuItem {
                required property int index
                required property var modelData
                objectName: root.objectName + "Choice" + index
                // Shown as it stands: an "&" in a name marks no key.
                text: String(modelData).replace(/&/g, "&&")
                font.weight: index === root.selected ? Font.DemiBold : Font.Normal
                Accessible.name: String(modelData)
                onTriggered: root.chosen(index)
            }
        }
    }
}
