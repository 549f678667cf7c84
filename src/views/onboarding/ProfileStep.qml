// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Onboarding

// Step 1 of the set-up wizard: name, company and role (a typed one for "Other").
Column {
    id: root

    required property SetupWizardViewModel model

    function focusFirst() { nameField.input.forceActiveFocus() }

    objectName: "profileStep"
    // Each step takes the keyboard when it comes on screen.
    Component.onCompleted: root.focusFirst()
    spacing: 24

    StepHeader {
        width: parent.width
        title: Texts.pick("Let's get you set up", "Давайте настроим всё для вас")
        subtitle: Texts.pick("A few details so we can work better together", "Пара деталей, чтобы работать эффективнее вместе")
    }

    Column {
        width: parent.width
        spacing: 16

        WizardTextField {
            id: nameField
            objectName: "fullNameField"
            width: parent.width
            symbol: "person.fill"
            title: Texts.pick("Your Name", "Ваше имя")
            placeholder: Texts.pick("Full name", "Полное имя")
            message: root.model.fullNameMessage
            text: root.model.fullName
            onEdited: (value) => root.model.fullName = value
            onReturnPressed: companyField.input.forceActiveFocus()
        }
        WizardTextField {
            id: companyField
            objectName: "companyField"
            width: parent.width
            symbol: "building.2.fill"
            title: Texts.pick("Company", "Компания")
            placeholder: Texts.pick("Company name", "Название компании")
            message: root.model.companyMessage
            text: root.model.companyName
            onEdited: (value) => root.model.companyName = value
            onReturnPressed: root.model.advance()
        }

        Column {
            width: parent.width
            spacing: 5

            FieldLabel {
                symbol: "person.fill"
                title: Texts.pick("Your Role", "Ваша роль")
            }
            Grid {
                id: roleGrid
                width: parent.width
                columns: 2
                columnSpacing: 10
                rowSpacing: 10

                Repeater {
                    model: root.model.roles
                    ChoiceChip {
                        required property var modelData
                        objectName: "role:" + modelData.value
                        width: (roleGrid.width - roleGrid.columnSpacing) / 2
                        label: modelData.label
                        selected: root.model.selectedRole === modelData.value
                        onActivated: root.model.selectRole(modelData.value)
                    }
                }
            }
        }

        WizardTextField {
            id: customRoleField
            objectName: "customRoleField"
            width: parent.width
            visible: root.model.selectedRole === "Other"
            symbol: "pencil"
            title: Texts.pick("Custom Role", "Своя роль")
            placeholder: Texts.pick("Please enter your role title", "Укажите вашу роль")
            message: root.model.customRoleMessage
            text: root.model.customRole
            onEdited: (value) => root.model.customRole = value
        }
    }

    Connections {
        target: root.model
        function onCustomRoleFocusRequested() { customRoleField.input.forceActiveFocus() }
    }
}
