// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ

// What the window shows while a saved session is being checked: the logo, a spinner and
// one line, over the aurora.
Item {
    id: root

    objectName: "splashView"

    TopAurora {
        fillsWindow: true
    }

    Column {
        anchors.centerIn: parent
        spacing: 20

        AppLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            size: "lg"
            showTitle: false
        }
        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            running: root.visible
            color: Theme.appTeal
            Accessible.name: status.text
        }
        Text {
            id: status
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.pick("Checking authentication…", "Проверяем авторизацию…")
            textFormat: Text.PlainText
            font: Theme.subheadline
            color: Theme.secondary
        }
    }
}
