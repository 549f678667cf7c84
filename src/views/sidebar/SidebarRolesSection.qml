// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Sidebar

// The roles section: a header that opens and closes it, then one row per role, or an "Add
// Role" button while there is none. Each role's menu closes or reopens it and asks to
// delete it.
Column {
    id: root

    required property SidebarViewModel sidebar
    readonly property SidebarActions actions: root.sidebar.actions
    property real rowHeight: 52
    /// The part of the sidebar in view, in this section's coordinates: rows are made there.
    property real viewTop: 0
    property real viewHeight: Infinity

    width: parent ? parent.width : 0

    Item {
        width: parent.width
        height: rolesHeader.implicitHeight

        SidebarSectionHeader {
            id: rolesHeader
            objectName: "rolesHeader"
            symbol: "briefcase.fill"
            tint: Qt.hsva(0.56, 0.6, 0.8, 1)
            title: Texts.pick("Roles", "Роли")
            collapsible: true
            expanded: root.sidebar.showPostings
            onToggled: root.sidebar.showPostings = !root.sidebar.showPostings
        }
        // Another role, once there are roles (or the list is closed): a "+" beside the
        // chevron, so that a new role is one click away whatever the list shows.
        Item {
            id: addRoleHeaderButton
            objectName: "addRoleHeaderButton"
            visible: !(root.sidebar.showPostings && root.sidebar.roles.count === 0)
            anchors.right: parent.right
            anchors.rightMargin: 36
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: Texts.pick("Add Role", "Добавить роль")
            Accessible.onPressAction: root.actions.addRole()
            Keys.onReturnPressed: root.actions.addRole()
            Keys.onSpacePressed: root.actions.addRole()

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: addRoleMouse.containsMouse ? Theme.quaternaryFill : "transparent"
                border.width: addRoleHeaderButton.activeFocus ? 2 : 0
                border.color: Theme.appTeal
            }
            SymbolImage {
                anchors.centerIn: parent
                symbol: "plus"
                pointSize: Theme.caption.pixelSize
                color: Theme.secondary
            }
            // Takes the click for itself: the header under it does not toggle.
            MouseArea {
                id: addRoleMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.actions.addRole()
            }
        }
    }
    SidebarList {
        objectName: "roleList"
        visible: root.sidebar.showPostings && count > 0
        width: parent.width
        height: count * root.rowHeight
        viewTop: root.viewTop
        viewHeight: root.viewHeight
        model: root.sidebar.roles
        delegate: SidebarRoleRow {
            id: roleRow

            objectName: "roleRow" + roleRow.index
            navigation: root.sidebar.navigation
            height: root.rowHeight
            hasMenu: true
            onMenuRequested: (x, y) => roleMenu.openFor(roleRow.persistentId, roleRow, x, y)
        }
    }
    SidebarRow {
        objectName: "addRoleButton"
        visible: root.sidebar.showPostings && root.sidebar.roles.count === 0
        height: 34
        accessibleName: Texts.pick("Add Role", "Добавить роль")
        Accessible.role: Accessible.Button
        onActivated: root.actions.addRole()

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "plus"
                pointSize: Theme.subheadline.pixelSize
                color: Theme.secondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.pick("Add Role", "Добавить роль")
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.secondary
            }
        }
    }

    SidebarMenu {
        id: roleMenu

        property string roleId
        property var menuState: ({})

        objectName: "roleMenu"

        function openFor(id: string, item: Item, x: real, y: real) {
            roleMenu.roleId = id
            roleMenu.menuState = root.actions.roleMenu(id)
            if (roleMenu.menuState.valid)
                roleMenu.popup(item, x, y)
        }

        SidebarMenuNote {
            visible: roleMenu.menuState.live === true
            text: roleMenu.menuState.liveReason ?? ""
        }
        SidebarMenuItem {
            objectName: "menuToggleRole"
            text: roleMenu.menuState.closed === true ? Texts.pick("Reopen Role", "Открыть роль снова")
                                                     : Texts.pick("Close Role", "Закрыть роль")
            symbol: roleMenu.menuState.closed === true ? "checkmark.circle" : "xmark.circle"
            onTriggered: root.actions.toggleRoleOpen(roleMenu.roleId)
        }
        KitMenuSeparator {}
        SidebarMenuItem {
            objectName: "menuDeleteRole"
            text: Texts.pick("Delete Role", "Удалить роль")
            symbol: "trash"
            destructive: true
            enabled: roleMenu.menuState.live !== true
            disabledReason: roleMenu.menuState.live === true ? roleMenu.menuState.liveReason : ""
            onTriggered: root.actions.requestDeleteRole(roleMenu.roleId)
        }
    }
}
