// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit

// The Account tab's place: the account, sign-out and deletion come with the team editor.
Item {
    objectName: "accountPlaceholder"

    Column {
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 8
        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "person.crop.circle"
            pointSize: 32
            color: Theme.tertiary
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Texts.pick("Your account, sign-out and account deletion will be here.",
                             "Здесь появятся ваш аккаунт, выход и удаление аккаунта.")
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }
}
