// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Dashboard

// Says why a scheduled interview did not start, with the recovery buttons its text calls
// for: the desktop's sound settings (the call's audio, the microphone) or a relaunch.
// Every button closes it.
KitAlert {
    id: root

    required property ScheduledStart start
    wanted: root.start.alertVisible

    objectName: "scheduledStartAlert"
    parent: Overlay.overlay
    preferredWidth: 480
    title: root.start.alertTitle

    onOpened: okButton.forceActiveFocus()
    onClosed: if (root.wanted) root.start.dismiss()

    Row {
        width: parent.width
        spacing: 12

        SymbolImage {
            symbol: "exclamationmark.triangle.fill"
            pointSize: 22
            color: Theme.orange
        }
        Text {
            objectName: "scheduledStartMessage"
            width: parent.width - 34
            text: root.start.alertMessage
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.primary
            wrapMode: Text.Wrap
        }
    }

    footer: Flow {
        layoutDirection: Qt.RightToLeft
        padding: 12
        spacing: 8

        KitButton {
            id: okButton
            objectName: "scheduledStartOkButton"
            text: Texts.pick("OK", "ОК")
            highlighted: true
            Accessible.name: text
            onClicked: root.start.dismiss()
            Keys.onReturnPressed: root.start.dismiss()
            Keys.onEnterPressed: root.start.dismiss()
        }
        KitButton {
            objectName: "scheduledStartRelaunchButton"
            visible: root.start.showsRelaunchButton
            text: Texts.pick("Relaunch VELQ", "Перезапустить VELQ")
            Accessible.name: text
            onClicked: root.start.relaunch()
        }
        KitButton {
            objectName: "scheduledStartMicrophoneButton"
            visible: root.start.showsMicrophoneSettingsButton
            text: Texts.pick("Open Microphone Settings", "Открыть настройки микрофона")
            Accessible.name: text
            onClicked: root.start.openMicrophoneSettings()
        }
        KitButton {
            objectName: "scheduledStartPrivacyButton"
            visible: root.start.showsPrivacySettingsButton
            text: Texts.pick("Open Sound Settings", "Открыть настройки звука")
            Accessible.name: text
            onClicked: root.start.openPrivacySettings()
        }
    }
}
