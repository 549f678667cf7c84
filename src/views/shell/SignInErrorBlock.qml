// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// The sign-in card's message: the last failure as the service gives it, and a way to the
// identity provider's settings when there is one.
Column {
    id: root

    required property SignInViewModel model

    objectName: "errorBlock"
    topPadding: 2
    spacing: 8

    Row {
        width: parent.width
        spacing: 8

        SymbolImage {
            id: warningMark
            symbol: "exclamationmark.triangle.fill"
            pointSize: Theme.caption.pixelSize
            color: Theme.red
        }
        Text {
            objectName: "errorText"
            width: parent.width - warningMark.width - parent.spacing
            text: root.model.errorText
            textFormat: Text.PlainText
            font: Theme.caption
            color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.85)
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
    PillButton {
        objectName: "authSettingsButton"
        visible: root.model.canOpenAuthSettings
        title: Texts.pick("Open WorkOS auth settings", "Открыть настройки входа WorkOS")
        icon: "gearshape"
        onActivated: root.model.openAuthSettings()
    }
}
