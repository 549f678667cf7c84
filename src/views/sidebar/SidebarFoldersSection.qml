// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Sidebar

// The folders section: a header with a button for a new folder, then each folder, which
// opens and closes in place and, while open, lists its interviews. A folder's menu renames
// it or asks to delete it; its interviews carry the interview menu.
Column {
    id: root

    required property SidebarViewModel sidebar
    required property SidebarInterviewMenu interviewMenu
    readonly property SidebarActions actions: root.sidebar.actions
    property real rowHeight: 52
    property real folderHeight: 34

    width: parent ? parent.width : 0

    Item {
        objectName: "foldersHeader"
        width: parent.width
        implicitHeight: title.implicitHeight + 14

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "folder.fill"
                pointSize: Theme.subheadline.pixelSize
                color: Qt.hsva(0.58, 0.45, 0.85, 1)
            }
            Text {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.pick("Folders", "Папки")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Rectangle {
            id: addFolder
            objectName: "newFolderButton"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            radius: 5
            color: addHover.hovered ? Theme.quaternaryFill : "transparent"
            border.width: addFolder.activeFocus ? 2 : 0
            border.color: Theme.appTeal
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: Texts.pick("New Folder", "Новая папка")
            Accessible.onPressAction: root.actions.newFolder()
            Keys.onReturnPressed: root.actions.newFolder()
            Keys.onSpacePressed: root.actions.newFolder()

            SymbolImage {
                anchors.centerIn: parent
                symbol: "plus"
                pointSize: Theme.caption.pixelSize
                font.weight: Font.DemiBold
                color: Theme.tertiary
            }
            HoverHandler {
                id: addHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: root.actions.newFolder()
            }
        }
    }

    ListView {
        objectName: "folderList"
        width: parent.width
        height: contentHeight
        interactive: false
        model: root.actions.folderEntries
        delegate: Item {
            id: entry

            required property int index
            required property string persistentId
            required property bool isFolder
            required property string title
            required property string candidate
            required property real duration
            required property date createdAt
            required property string iconName
            required property real hue
            required property bool expanded

            width: ListView.view.width
            height: entry.isFolder ? root.folderHeight : root.rowHeight

            SidebarRow {
                id: folderRow
                objectName: "folderRow" + entry.index
                visible: entry.isFolder
                anchors.fill: parent
                hasMenu: true
                accessibleName: entry.title
                Accessible.role: Accessible.Button
                Accessible.checkable: true
                Accessible.checked: entry.expanded
                onActivated: root.actions.toggleFolder(entry.persistentId)
                onMenuRequested: (x, y) => folderMenu.openFor(entry.persistentId, folderRow, x, y)

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 6

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        symbol: "chevron.right"
                        pointSize: Theme.caption2.pixelSize
                        color: Theme.tertiary
                        rotation: entry.expanded ? 90 : 0
                        Behavior on rotation {
                            enabled: !Motion.reduceMotion
                            NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
                        }
                    }
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: entry.iconName
                        pointSize: Theme.body.pixelSize
                        color: Qt.hsva(entry.hue, 0.6, 0.8, 1)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 44
                        text: entry.title
                        textFormat: Text.PlainText
                        font: Theme.body
                        color: Theme.primary
                        elide: Text.ElideRight
                    }
                }
            }
            SidebarInterviewRow {
                id: interviewRow
                objectName: "folderInterviewRow" + entry.index
                visible: !entry.isFolder
                anchors.fill: parent
                index: entry.index
                persistentId: entry.persistentId
                title: entry.title
                candidate: entry.candidate
                duration: entry.duration
                createdAt: entry.createdAt
                navigation: root.sidebar.navigation
                hasMenu: true
                onMenuRequested: (x, y) => root.interviewMenu.openFor(entry.persistentId, interviewRow, x, y)
            }
        }
    }

    SidebarMenu {
        id: folderMenu

        property string folderId
        property var menuState: ({})

        objectName: "folderMenu"

        function openFor(id: string, item: Item, x: real, y: real) {
            folderMenu.folderId = id
            folderMenu.menuState = root.actions.folderMenu(id)
            if (folderMenu.menuState.valid)
                folderMenu.popup(item, x, y)
        }

        SidebarMenuNote {
            visible: folderMenu.menuState.live === true
            text: folderMenu.menuState.liveReason ?? ""
        }
        SidebarMenuItem {
            objectName: "menuRenameFolder"
            text: Texts.pick("Rename Folder", "Переименовать папку")
            symbol: "pencil"
            onTriggered: root.actions.renameFolder(folderMenu.folderId)
        }
        KitMenuSeparator {}
        SidebarMenuItem {
            objectName: "menuDeleteFolder"
            text: Texts.pick("Delete Folder", "Удалить папку")
            symbol: "trash"
            destructive: true
            enabled: folderMenu.menuState.live !== true
            disabledReason: folderMenu.menuState.live === true ? folderMenu.menuState.liveReason : ""
            onTriggered: root.actions.requestDeleteFolder(folderMenu.folderId)
        }
    }
}
