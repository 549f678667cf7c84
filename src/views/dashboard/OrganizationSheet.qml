// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Dashboard

// The organization sheet: the name of a new organization, or a new name for the active
// one. Return saves, Escape closes; a blank name shows why it was refused.
Rectangle {
    id: root

    required property OrganizationSheetViewModel viewModel

    signal closeRequested()

    objectName: "organizationEditor"
    implicitWidth: 380
    implicitHeight: content.implicitHeight + 44
    radius: 10
    color: Theme.windowBackground
    border.width: 1
    border.color: Theme.separator
    Accessible.role: Accessible.Dialog
    Accessible.name: title.text
    Keys.onEscapePressed: root.closeRequested()

    Component.onCompleted: {
        nameField.text = root.viewModel.initialName
        nameField.forceActiveFocus()
        nameField.selectAll()
    }

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: 22
        spacing: 12

        Text {
            id: title
            objectName: "organizationEditorTitle"
            width: parent.width
            text: root.viewModel.isRename ? Texts.pick("Edit Organization", "Изменить организацию")
                                          : Texts.catalogue("New Organization")
            textFormat: Text.PlainText
            font: Theme.title3
            color: Theme.primary
            Accessible.role: Accessible.Heading
            Accessible.name: text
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
            Keys.onReturnPressed: root.viewModel.save(nameField.text)
            Keys.onEnterPressed: root.viewModel.save(nameField.text)
            Keys.onEscapePressed: root.closeRequested()
        }
        Text {
            objectName: "organizationEditorError"
            visible: root.viewModel.error.length > 0
            width: parent.width
            text: root.viewModel.error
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

            KitButton {
                objectName: "organizationEditorCancel"
                text: Texts.pick("Cancel", "Отмена")
                Accessible.name: text
                onClicked: root.closeRequested()
            }
            KitButton {
                objectName: "organizationEditorSave"
                text: root.viewModel.isRename ? Texts.catalogue("Save") : Texts.catalogue("Create")
                highlighted: true
                Accessible.name: text
                onClicked: root.viewModel.save(nameField.text)
            }
        }
    }
}
