// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// The sign-in card's block while a sign-in runs: a spinner and the waiting line, and the
// buttons that cancel the attempt or open its page again.
Column {
    id: root

    required property SignInViewModel model

    objectName: "waitingBlock"
    spacing: 10

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            running: root.visible
            color: Theme.secondary
            Accessible.name: waitingText.text
        }
        ShimmerText {
            id: waitingText
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.pick("Waiting for browser sign-in…", "Ждём входа в браузере…")
            duration: 2.5
            font: Theme.caption
            color: Theme.secondary
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10

        PillButton {
            objectName: "cancelSignInButton"
            title: Texts.pick("Cancel sign-in", "Отменить вход")
            icon: "xmark"
            onActivated: root.model.cancel()
        }
        PillButton {
            objectName: "reopenSignInButton"
            title: Texts.pick("Open sign-in page", "Открыть страницу входа")
            icon: "arrow.up.right.square"
            onActivated: root.model.reopenSignInPage()
        }
    }
}
