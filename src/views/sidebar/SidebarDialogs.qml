// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ

// What the sidebar's menus open: the confirmation of a deletion, the folder sheet, the
// organization's name editor, and a note when an action was refused.
Item {
    id: root

    required property SidebarActions actions

    // --- delete confirmation ------------------------------------------------------------------
    Dialog {
        id: confirmation
        objectName: "sidebarDeleteConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, parent ? parent.width - 48 : 420)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        visible: root.actions.deletePending
        // Any way of closing it other than "Delete" is a no.
        onClosed: if (root.actions.deletePending) root.actions.resolveDelete(false)
        background: Rectangle {
            radius: 10
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.separator
        }
        header: Text {
            objectName: "deleteTitle"
            topPadding: 18
            leftPadding: 20
            rightPadding: 20
            text: root.actions.deleteTitle
            textFormat: Text.PlainText
            font: Theme.headline
            color: Theme.primary
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "deleteMessage"
            width: parent.width
            text: root.actions.deleteMessage
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
            wrapMode: Text.Wrap
        }

        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 14
            spacing: 8

            Button {
                objectName: "confirmDeleteButton"
                text: Texts.pick("Delete", "Удалить")
                focus: true
                palette.buttonText: Theme.red
                Accessible.name: text
                onClicked: root.actions.resolveDelete(true)
                Keys.onReturnPressed: root.actions.resolveDelete(true)
                Keys.onEnterPressed: root.actions.resolveDelete(true)
            }
            Button {
                objectName: "cancelDeleteButton"
                text: Texts.pick("Cancel", "Отмена")
                Accessible.name: text
                onClicked: root.actions.resolveDelete(false)
            }
        }
    }

    // --- folder sheet -------------------------------------------------------------------------
    Popup {
        id: folderSheet
        objectName: "sidebarFolderSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        visible: root.actions.folderSheet !== null
        onAboutToShow: folderLoader.setSource("FolderSheet.qml", { viewModel: root.actions.folderSheet })
        onClosed: {
            folderLoader.source = ""
            root.actions.closeFolderSheet()
        }

        Loader {
            id: folderLoader
            focus: true
        }
        Connections {
            target: folderLoader.item
            ignoreUnknownSignals: true
            function onCloseRequested() { root.actions.closeFolderSheet() }
        }
    }

    // --- organization name ----------------------------------------------------------------------
    Popup {
        id: organizationEditor
        objectName: "organizationEditor"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        modal: true
        padding: 22
        closePolicy: Popup.CloseOnEscape
        visible: root.actions.organizationEditorOpen
        onAboutToShow: {
            nameField.text = root.actions.organizationEditorName
            nameField.forceActiveFocus()
            nameField.selectAll()
        }
        onClosed: root.actions.closeOrganizationEditor()
        background: Rectangle {
            radius: 10
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.separator
        }

        Column {
            width: parent.width
            spacing: 12

            Text {
                objectName: "organizationEditorTitle"
                width: parent.width
                text: root.actions.organizationEditorIsRename ? Texts.pick("Edit Organization", "Изменить организацию")
                                                              : Texts.catalogue("New Organization")
                textFormat: Text.PlainText
                font: Theme.title3
                color: Theme.primary
            }
            Text {
                text: Texts.pick("Name", "Название")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            TextField {
                id: nameField
                objectName: "organizationNameField"
                width: parent.width
                placeholderText: Texts.pick("e.g. Acme Corp", "например, Acme Corp")
                placeholderTextColor: Theme.tertiary
                color: Theme.primary
                font: Theme.body
                selectByMouse: true
                Accessible.name: Texts.pick("Name", "Название")
                background: Rectangle {
                    radius: 8
                    color: Theme.quaternaryFill
                    border.width: nameField.activeFocus ? 1 : 0
                    border.color: Theme.appTeal
                }
                Keys.onReturnPressed: root.actions.saveOrganizationEditor(nameField.text)
                Keys.onEnterPressed: root.actions.saveOrganizationEditor(nameField.text)
            }
            Text {
                objectName: "organizationEditorError"
                visible: root.actions.organizationEditorError.length > 0
                width: parent.width
                text: root.actions.organizationEditorError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.caption
                color: Theme.red
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Row {
                anchors.right: parent.right
                spacing: 8

                Button {
                    objectName: "organizationEditorCancel"
                    text: Texts.pick("Cancel", "Отмена")
                    Accessible.name: text
                    onClicked: root.actions.closeOrganizationEditor()
                }
                Button {
                    objectName: "organizationEditorSave"
                    text: root.actions.organizationEditorIsRename ? Texts.catalogue("Save") : Texts.catalogue("Create")
                    highlighted: true
                    Accessible.name: text
                    onClicked: root.actions.saveOrganizationEditor(nameField.text)
                }
            }
        }
    }

    // --- refusals -------------------------------------------------------------------------------
    ToolTip {
        objectName: "sidebarMessage"
        parent: Overlay.overlay
        x: 16
        y: parent ? parent.height - height - 16 : 0
        visible: root.actions.message.length > 0
        timeout: 6000
        text: root.actions.message
    }
}
