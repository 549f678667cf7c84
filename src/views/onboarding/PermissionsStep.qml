// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Onboarding

// Step 3 of the set-up wizard: the microphone and the call's system audio as the sound
// server offers them, read again every two seconds while the step is shown. Nothing here
// holds the wizard back.
Column {
    id: root

    required property SoundPermissionsViewModel model

    function focusFirst() { micRow.forceActiveFocus() }

    objectName: "permissionsStep"
    spacing: 24

    Component.onCompleted: {
        root.model.start()
        root.focusFirst()
    }
    Component.onDestruction: root.model.stop()

    StepHeader {
        width: parent.width
        symbol: "lock.shield.fill"
        title: Texts.pick("One last thing", "Ещё один шаг")
        subtitle: Texts.pick("We need mic and system audio access to hear your interviews — nothing is recorded without you starting a session",
                             "Нам нужен доступ к микрофону и системному звуку, чтобы слышать интервью — без запуска сессии ничего не записывается.")
    }

    Column {
        width: parent.width
        spacing: 12

        PermissionRow {
            id: micRow
            objectName: "microphoneRow"
            width: parent.width
            icon: "mic.fill"
            title: Texts.pick("Microphone", "Микрофон")
            subtitle: Texts.pick("So we can hear you during interviews", "Чтобы слышать вас во время интервью")
            status: root.model.microphone
            detail: root.model.microphoneDetail
            onRequestAccess: root.model.requestMicrophoneAccess()
        }
        PermissionRow {
            objectName: "systemAudioRow"
            width: parent.width
            icon: "rectangle.inset.filled.and.person.filled"
            title: Texts.pick("System Audio", "Системный звук")
            subtitle: Texts.pick("So we can hear Zoom, Teams, and Meet calls", "Чтобы слышать звонки в Zoom, Teams и Meet")
            status: root.model.systemAudio
            detail: root.model.systemAudioDetail
            onRequestAccess: root.model.requestSystemAudioAccess()
            onRelaunch: root.model.relaunch()
        }
    }

    Rectangle {
        objectName: "allGrantedBanner"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.model.allGranted
        width: banner.implicitWidth + 32
        height: banner.implicitHeight + 16
        radius: height / 2
        color: Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.1)

        Row {
            id: banner
            anchors.centerIn: parent
            spacing: 6

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "checkmark.seal.fill"
                pointSize: Theme.subheadline.pixelSize
                color: Theme.green
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.pick("All permissions granted", "Все разрешения выданы")
                textFormat: Text.PlainText
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.green
            }
        }
    }

    Column {
        width: parent.width
        spacing: 8

        PillButton {
            objectName: "openSoundSettingsButton"
            anchors.horizontalCenter: parent.horizontalCenter
            title: Texts.pick("Open Sound Settings", "Открыть настройки звука")
            icon: "gear"
            onActivated: root.model.openSoundSettings()
        }
        Text {
            objectName: "soundSettingsHint"
            width: parent.width
            visible: root.model.settingsHint.length > 0
            text: root.model.settingsHint
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
