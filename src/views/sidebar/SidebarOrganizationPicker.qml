// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Sidebar

// The organization the workspace shows. A click (or Return, Space) opens the menu of the
// user's organizations with "New Organization"; a right click (or the Menu key) opens the
// active organization's menu: edit, delete.
Item {
    id: root

    required property SidebarActions actions

    objectName: "organizationPicker"
    width: parent ? parent.width : 0
    implicitHeight: label.implicitHeight + 16
    activeFocusOnTab: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: root.actions.organizationLabel
    Accessible.onPressAction: root.openMenu()
    Keys.onReturnPressed: root.openMenu()
    Keys.onEnterPressed: root.openMenu()
    Keys.onSpacePressed: root.openMenu()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            root.openContextMenu(24, root.height - 4)
            event.accepted = true
        }
    }

    function openMenu() {
        // The user's organizations as they are now, above the separator and "New Organization".
        while (organizationMenu.count > 2)
            organizationMenu.takeItem(0).destroy()
        const organizations = root.actions.menuEntries(root.actions.organizations)
        for (let i = 0; i < organizations.length; ++i) {
            organizationMenu.insertItem(i, organizationChoice.createObject(organizationMenu.contentItem, {
                objectName: "organizationItem" + i, text: organizations[i].name, symbol: organizations[i].icon,
                organizationId: organizations[i].id }))
        }
        organizationMenu.popup(root, 10, root.height)
    }
    function openContextMenu(x: real, y: real) {
        contextMenu.menuState = root.actions.organizationMenu()
        // Without an active organization there is nothing to edit or delete.
        if (contextMenu.menuState.hasActive)
            contextMenu.popup(root, x, y)
    }

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        radius: 6
        color: hover.hovered ? Theme.quaternaryFill : "transparent"
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.appTeal
    }
    Row {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.actions.hasActiveOrganization ? root.actions.organizationIcon : "building.2.fill"
            pointSize: Theme.subheadline.pixelSize
            color: root.actions.hasActiveOrganization ? Qt.hsva(root.actions.organizationHue, 0.6, 0.8, 1)
                                                      : Qt.hsva(0.52, 0.65, 0.85, 1)
        }
        Text {
            objectName: "organizationName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, label.width - 40)
            text: root.actions.organizationLabel
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.DemiBold
            color: root.actions.hasActiveOrganization ? Theme.primary : Theme.secondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.up.chevron.down"
            pointSize: Theme.caption.pixelSize
            color: Theme.tertiary
        }
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: {
            root.forceActiveFocus()
            root.openMenu()
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint, button) => {
            root.forceActiveFocus()
            root.openContextMenu(eventPoint.position.x, eventPoint.position.y)
        }
    }

    SidebarMenu {
        id: organizationMenu
        objectName: "organizationMenu"

        Component {
            id: organizationChoice

            SidebarMenuItem {
                property string organizationId
                onTriggered: root.actions.selectOrganization(organizationId)
            }
        }
        KitMenuSeparator {}
        SidebarMenuItem {
            objectName: "menuNewOrganization"
            text: Texts.catalogue("New Organization")
            symbol: "plus"
            onTriggered: root.actions.newOrganization()
        }
    }

    SidebarMenu {
        id: contextMenu

        property var menuState: ({})

        objectName: "organizationContextMenu"

        SidebarMenuNote {
            visible: contextMenu.menuState.live === true
            text: contextMenu.menuState.liveReason ?? ""
        }
        SidebarMenuItem {
            objectName: "menuEditOrganization"
            text: Texts.pick("Edit Organization", "Изменить организацию")
            symbol: "pencil"
            onTriggered: root.actions.editOrganization()
        }
        KitMenuSeparator {}
        SidebarMenuItem {
            objectName: "menuDeleteOrganization"
            text: Texts.pick("Delete Organization", "Удалить организацию")
            symbol: "trash"
            destructive: true
            enabled: contextMenu.menuState.live !== true
            disabledReason: contextMenu.menuState.live === true ? contextMenu.menuState.liveReason : ""
            onTriggered: root.actions.requestDeleteOrganization()
        }
    }
}
