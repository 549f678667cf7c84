// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ

// Tells the user what became of an invite, over whatever the window shows.
KitDialog {
    id: root

    objectName: "inviteStatusAlert"
    required property InvitePrompt prompt
    readonly property bool wanted: root.prompt.statusMessage.length > 0

    anchors.centerIn: Overlay.overlay
    width: Math.min(400, parent ? parent.width - 48 : 400)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    title: Texts.pick("Invite Update", "Обновление приглашения")

    onWantedChanged: root.wanted ? root.open() : root.close()
    Component.onCompleted: if (root.wanted) root.open()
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
