// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Sidebar

// The menu of an interview row (recent, archived and folder lists): move to a folder,
// archive or unarchive, export the transcript, delete. What it offers is read from the
// actions when it opens; while the interview is live, moving, archiving and deleting are
// disabled and the menu says why.
SidebarMenu {
    id: root

    required property SidebarActions actions
    property string interviewId
    property var menuState: ({})

    objectName: "interviewMenu"

    function openFor(id: string, item: Item, x: real, y: real) {
        root.interviewId = id
        root.menuState = root.actions.interviewMenu(id)
        if (!root.menuState.valid)
            return
        // The folders as they are now, above the separator and "Remove from Folder".
        while (moveMenu.count > 2)
            moveMenu.takeItem(0).destroy()
        const folders = root.actions.menuEntries(root.actions.folderChoices)
        for (let i = 0; i < folders.length; ++i) {
            moveMenu.insertItem(i, folderChoice.createObject(moveMenu.contentItem, {
                objectName: "menuFolder" + i, text: folders[i].name, symbol: folders[i].icon, folderId: folders[i].id }))
        }
        const moveItem = root.itemAt(1)
        if (moveItem) {
            moveItem.objectName = "menuMoveToFolder"
            moveItem.symbol = "folder"
            moveItem.visible = root.menuState.hasFolders === true
            moveItem.enabled = root.menuState.live !== true
            moveItem.disabledReason = root.menuState.live === true ? root.menuState.liveReason : ""
        }
        root.popup(item, x, y)
    }

    SidebarMenuNote {
        objectName: "interviewMenuNote"
        visible: root.menuState.live === true
        text: root.menuState.liveReason ?? ""
    }
    // Only while the workspace has folders (its item is hidden otherwise).
    SidebarMenu {
        id: moveMenu
        objectName: "moveToFolderMenu"
        title: Texts.pick("Move to Folder", "Переместить в папку")
        enabled: root.menuState.live !== true

        Component {
            id: folderChoice

            SidebarMenuItem {
                property string folderId
                onTriggered: root.actions.moveInterviewToFolder(root.interviewId, folderId)
            }
        }
        KitMenuSeparator {
            visible: root.menuState.inFolder === true
            height: visible ? implicitHeight : 0
        }
        SidebarMenuItem {
            objectName: "menuRemoveFromFolder"
            visible: root.menuState.inFolder === true
            text: Texts.pick("Remove from Folder", "Убрать из папки")
            symbol: "folder.badge.minus"
            onTriggered: root.actions.removeInterviewFromFolder(root.interviewId)
        }
    }
    KitMenuSeparator {}
    SidebarMenuItem {
        objectName: "menuArchive"
        text: root.menuState.archived === true ? Texts.catalogue("Unarchive") : Texts.catalogue("Archive")
        symbol: root.menuState.archived === true ? "tray.and.arrow.up" : "archivebox"
        enabled: root.menuState.live !== true
        disabledReason: root.menuState.live === true ? root.menuState.liveReason : ""
        onTriggered: root.actions.setInterviewArchived(root.interviewId, root.menuState.archived !== true)
    }
    SidebarMenuItem {
        objectName: "menuExport"
        text: Texts.catalogue("Export Transcript...")
        symbol: "square.and.arrow.up"
        onTriggered: root.actions.exportInterview(root.interviewId)
    }
    KitMenuSeparator {}
    SidebarMenuItem {
        objectName: "menuDeleteInterview"
        text: Texts.catalogue("Delete Interview")
        symbol: "trash"
        destructive: true
        enabled: root.menuState.live !== true
        disabledReason: root.menuState.live === true ? root.menuState.liveReason : ""
        onTriggered: root.actions.requestDeleteInterview(root.interviewId)
    }
}
