// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ

// Tells the user what became of an invite, over whatever the window shows.
KitAlert {
    id: root

    objectName: "inviteStatusAlert"
    required property InvitePrompt prompt
    wanted: root.prompt.statusMessage.length > 0

    preferredWidth: 400
    title: Texts.pick("Invite Update", "Обновление приглашения")

    onClosed: root.prompt.acknowledgeStatus()

    Text {
        objectName: "inviteStatusText"
        width: parent.width
        text: root.prompt.statusMessage
        textFormat: Text.PlainText
        font: Theme.body
        color: Theme.primary
        wrapMode: Text.Wrap
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 12
        spacing: 8

        KitButton {
            objectName: "inviteStatusOkButton"
            text: Texts.pick("OK", "ОК")
            focus: true
            onClicked: root.accept()
            Keys.onReturnPressed: root.accept()
            Keys.onEnterPressed: root.accept()
            Accessible.name: text
        }
    }
}
