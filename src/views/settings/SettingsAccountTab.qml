// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Settings

// The Account tab: the signed-in user's profile, sign-out, account deletion (asked twice)
// and the legal pages. Its rules live in AccountSettingsTabModel.
ScrollView {
    id: root

    required property AccountSettingsTabModel viewModel

    objectName: "accountPage"
    contentWidth: availableWidth

    ColumnLayout {
        width: root.availableWidth - 40
        x: 20
        y: 16
        spacing: 14

        SettingsSection {
            objectName: "profileSection"
            visible: root.viewModel.signedIn
            SettingsValueRow {
                objectName: "nameRow"
                label: Texts.pick("Name", "Имя")
                value: root.viewModel.nameText
            }
            SettingsValueRow {
                objectName: "emailRow"
                label: Texts.catalogue("Email")
                value: root.viewModel.emailText
            }
            SettingsValueRow {
                objectName: "companyRow"
                label: Texts.pick("Company", "Компания")
                value: root.viewModel.companyText
            }
            SettingsValueRow {
                objectName: "roleRow"
                label: Texts.pick("Role", "Роль")
                value: root.viewModel.roleText
            }
        }

        SettingsSection {
            KitButton {
                objectName: "signOutButton"
                Layout.fillWidth: true
                destructive: true
                text: Texts.pick("Sign Out", "Выйти")
                onClicked: root.viewModel.requestSignOut()
            }
        }

        SettingsSection {
            title: Texts.pick("Danger Zone", "Опасная зона")
            KitButton {
                objectName: "deleteAccountButton"
                Layout.fillWidth: true
                destructive: true
                text: Texts.pick("Delete Account", "Удалить аккаунт")
                enabled: root.viewModel.canDeleteAccount
                onClicked: root.viewModel.requestDeleteAccount()
            }
            Text {
                objectName: "deletingAccount"
                visible: root.viewModel.isDeletingAccount
                Layout.fillWidth: true
                text: Texts.pick("Deleting your account…", "Удаление аккаунта…")
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondary
            }
            Text {
                objectName: "accountError"
                visible: root.viewModel.errorText.length > 0
                Layout.fillWidth: true
                text: root.viewModel.errorText
                textFormat: Text.PlainText
                font: Theme.callout
                color: Theme.red
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }

        SettingsSection {
            title: Texts.pick("Legal", "Правовая информация")
            // The model stays the same across a language change: the titles follow in the
            // delegates, so that no row is remade under the layout.
            Repeater {
                model: [AccountSettingsTabModel.Privacy, AccountSettingsTabModel.Terms, AccountSettingsTabModel.Support]
                delegate: AbstractButton {
                    id: link
                    required property int modelData
                    objectName: ["privacyLink", "termsLink", "supportLink"][link.modelData]
                    Layout.fillWidth: true
                    implicitHeight: 24
                    text: link.modelData === AccountSettingsTabModel.Privacy
                          ? Texts.pick("Privacy Policy", "Политика конфиденциальности")
                          : link.modelData === AccountSettingsTabModel.Terms
                            ? Texts.pick("Terms of Service", "Условия использования")
                            : Texts.pick("Support", "Поддержка")
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Link
                    Accessible.name: link.text
                    onClicked: root.viewModel.openPage(link.modelData)
                    Keys.onReturnPressed: link.clicked()
                    contentItem: RowLayout {
                        spacing: 6
                        Text {
                            Layout.fillWidth: true
                            text: link.text
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.body.pixelSize
                            font.underline: link.hovered || link.visualFocus
                            color: Theme.appTeal
                            elide: Text.ElideRight
                        }
                        SymbolImage {
                            symbol: "arrow.up.right.square"
                            pointSize: 12
                            color: Theme.tertiary
                        }
                    }
                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: link.visualFocus ? 2 : 0
                        border.color: Theme.appTeal
                    }
                }
            }
        }
        Item { implicitHeight: 8 }
    }

    Dialog {
        id: confirmation
        objectName: "accountConfirmation"
        readonly property int kind: root.viewModel.confirmation
        readonly property bool wanted: kind !== AccountSettingsTabModel.None
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(400, parent ? parent.width - 48 : 400)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onWantedChanged: confirmation.wanted ? confirmation.open() : confirmation.close()
        onOpened: cancelButton.forceActiveFocus()
        // Closed otherwise than by its button: nothing happens.
        onClosed: if (confirmation.wanted) root.viewModel.dismissConfirmation()

        background: Rectangle {
            radius: 14
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.glassBorder
        }
        header: Text {
            objectName: "accountConfirmationTitle"
            topPadding: 18
            leftPadding: 20
            rightPadding: 20
            text: confirmation.kind === AccountSettingsTabModel.SignOut
                  ? Texts.pick("Sign Out", "Выйти")
                  : confirmation.kind === AccountSettingsTabModel.DeleteAccountFinal
                    ? Texts.pick("Are you absolutely sure?", "Вы абсолютно уверены?")
                    : Texts.pick("Delete Account?", "Удалить аккаунт?")
            textFormat: Text.PlainText
            font: Theme.headline
            color: Theme.primary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "accountConfirmationMessage"
            width: parent.width
            text: confirmation.kind === AccountSettingsTabModel.SignOut
                  ? Texts.pick("Are you sure you want to sign out?", "Вы уверены, что хотите выйти?")
                  : confirmation.kind === AccountSettingsTabModel.DeleteAccountFinal
                    ? Texts.pick("All data will be permanently erased and you will be signed out.",
                                 "Все данные будут удалены, и вы выйдете из аккаунта.")
                    : Texts.pick("This will permanently delete all your data — interviews, candidates, roles, and folders. This cannot be undone.",
                                 "Все ваши данные — интервью, кандидаты, роли, папки — будут удалены безвозвратно. Это действие нельзя отменить.")
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 14
            rightPadding: 20
            spacing: 8
            KitButton {
                id: confirmButton
                objectName: "accountConfirmButton"
                text: confirmation.kind === AccountSettingsTabModel.SignOut
                      ? Texts.pick("Sign Out", "Выйти")
                      : confirmation.kind === AccountSettingsTabModel.DeleteAccountFinal
                        ? Texts.pick("Delete Everything & Sign Out", "Удалить всё и выйти")
                        : Texts.pick("Delete Account", "Удалить аккаунт")
                destructive: true
                highlighted: confirmButton.activeFocus
                onClicked: root.viewModel.confirm()
                Keys.onReturnPressed: root.viewModel.confirm()
            }
            KitButton {
                id: cancelButton
                objectName: "accountCancelButton"
                text: Texts.pick("Cancel", "Отмена")
                highlighted: cancelButton.activeFocus
                onClicked: root.viewModel.dismissConfirmation()
                Keys.onReturnPressed: root.viewModel.dismissConfirmation()
            }
        }
    }
}
