// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ

// Asks the signed-in user whether to join the organization of an invite link.
KitAlert {
    id: root

    objectName: "inviteConfirmation"
    required property InvitePrompt prompt
    wanted: root.prompt.isOffered

    preferredWidth: 420
    title: Texts.pick("Join %1?", "Вступить в %1?").arg(root.prompt.organizationName)

    onAccepted: root.prompt.accept()
    onRejected: root.prompt.dismiss()

    Column {
        width: parent.width
        spacing: 8

        Text {
            objectName: "inviteText"
            width: parent.width
            text: Texts.pick("You were invited to join %1 as %2.", "Вас пригласили в %1 на роль «%2».")
                  .arg(root.prompt.organizationName).arg(root.prompt.roleName)
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.primary
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            visible: root.prompt.inviterText.length > 0
            text: Texts.pick("Invited by %1", "Приглашение от %1").arg(root.prompt.inviterText)
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 12
        spacing: 8

        // Right to left: the answer that joins stands rightmost.
        KitButton {
            objectName: "acceptInviteButton"
            text: Texts.pick("Join", "Вступить")
            highlighted: true
            focus: true
            onClicked: root.accept()
            Keys.onReturnPressed: root.accept()
            Keys.onEnterPressed: root.accept()
            Accessible.name: text
        }
        KitButton {
            objectName: "dismissInviteButton"
            text: Texts.pick("Dismiss", "Отклонить")
            onClicked: root.reject()
            Accessible.name: text
        }
    }
}
