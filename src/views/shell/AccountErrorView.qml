// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// Signed in, but the account could not be set up: why, with a way to try again or to leave.
Item {
    id: root

    objectName: "accountErrorView"
    required property GateViewModel gate

    Column {
        anchors.centerIn: parent
        width: Math.min(460, root.width - 48)
        spacing: 16

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "exclamationmark.triangle.fill"
            pointSize: 30
            color: Theme.orange
        }
        Text {
            width: parent.width
            text: Texts.pick("Your account could not be set up", "Не удалось настроить аккаунт")
            textFormat: Text.PlainText
            font: Theme.title3
            color: Theme.primary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "accountErrorText"
            width: parent.width
            text: root.gate.accountErrorText
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.red
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            BrandButton {
                objectName: "retryButton"
                focus: true
                title: Texts.pick("Retry", "Повторить")
                icon: "arrow.clockwise"
                onActivated: root.gate.retry()
            }
            PillButton {
                objectName: "signOutButton"
                anchors.verticalCenter: parent.verticalCenter
                title: Texts.pick("Sign out", "Выйти")
                icon: "rectangle.portrait.and.arrow.right"
                onActivated: root.gate.signOut()
            }
        }
    }
}
