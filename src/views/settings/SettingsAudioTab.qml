// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Settings

// The Audio tab: the audio mode new interviews start with, and the three accesses with
// their states, requests and settings. The states are read when the tab comes on screen and
// whenever the app becomes active again while it shows.
ScrollView {
    id: root

    required property AudioSettingsTabModel viewModel
    /// The tab is the one shown.
    property bool shown: false

    objectName: "audioPage"
    contentWidth: availableWidth
    // The column with its margins above and below.
    contentHeight: page.implicitHeight + 32

    onShownChanged: if (root.shown) root.viewModel.refresh()
    Component.onCompleted: if (root.shown) root.viewModel.refresh()
    // Back from the desktop's settings: the window becomes active again.
    readonly property bool windowActive: root.Window.active
    onWindowActiveChanged: if (root.shown && root.windowActive) root.viewModel.refresh()

    // Set when the hint under the last button appears: the page follows its end until the
    // hint is placed, or until the user scrolls it.
    property bool followEnd: false
    function showEnd() {
        const flick = root.contentItem as Flickable
        if (flick)
            flick.contentY = Math.max(0, flick.contentHeight - flick.height)
    }
    Connections {
        target: root.contentItem as Flickable
        function onContentHeightChanged() {
            if (root.followEnd)
                root.showEnd()
        }
        function onHeightChanged() {
            if (root.followEnd)
                root.showEnd()
        }
        function onMovementStarted() { root.followEnd = false }
    }

    ColumnLayout {
        id: page
        width: root.availableWidth - 40
        x: 20
        y: 16
        spacing: 16

        SettingsSection {
            Text {
                text: Texts.pick("Default Audio Mode", "Режим аудио по умолчанию")
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.primary
            }
            RadioButton {
                objectName: "systemAudioMode"
                text: Texts.pick("System Audio (Remote)", "Системный звук (удалённо)")
                font: Theme.body
                checked: root.viewModel.audioMode === "system"
                onToggled: root.viewModel.audioMode = "system"
                Accessible.name: text
            }
            RadioButton {
                objectName: "microphoneAudioMode"
                text: Texts.pick("Microphone (In-Person)", "Микрофон (очно)")
                font: Theme.body
                checked: root.viewModel.audioMode === "microphone"
                onToggled: root.viewModel.audioMode = "microphone"
                Accessible.name: text
            }
        }

        SettingsSection {
            title: Texts.pick("Permissions", "Разрешения")

            SettingsValueRow {
                objectName: "screenRecordingRow"
                label: Texts.pick("System Audio", "Системный звук")
                value: root.viewModel.screenRecordingStatusText
                detail: root.viewModel.screenRecordingDetail
            }
            SettingsValueRow {
                objectName: "microphoneRow"
                label: Texts.pick("Microphone", "Микрофон")
                value: root.viewModel.microphoneStatusText
                detail: root.viewModel.microphoneDetail
            }
            SettingsValueRow {
                objectName: "calendarRow"
                label: Texts.pick("Calendar", "Календарь")
                value: root.viewModel.calendarStatusText
                detail: root.viewModel.calendarDetail
            }
            KitButton {
                objectName: "requestScreenRecordingButton"
                Layout.fillWidth: true
                text: root.viewModel.screenRequestTitle
                enabled: !root.viewModel.isRequestingScreenPermission
                onClicked: root.viewModel.requestScreenRecordingAccess()
            }
            KitButton {
                objectName: "requestMicrophoneButton"
                Layout.fillWidth: true
                text: root.viewModel.microphoneRequestTitle
                enabled: !root.viewModel.isRequestingMicrophonePermission
                onClicked: root.viewModel.requestMicrophoneAccess()
            }
            KitButton {
                objectName: "requestCalendarButton"
                Layout.fillWidth: true
                text: root.viewModel.calendarRequestTitle
                enabled: !root.viewModel.isRequestingCalendarPermission
                onClicked: root.viewModel.requestCalendarAccess()
            }
            KitButton {
                objectName: "stopUsingCalendarButton"
                visible: root.viewModel.calendarConsentGiven
                Layout.fillWidth: true
                text: Texts.pick("Stop Using My Calendar", "Не использовать мой календарь")
                onClicked: root.viewModel.stopUsingCalendar()
            }
            KitButton {
                objectName: "openScreenRecordingSettingsButton"
                Layout.fillWidth: true
                text: Texts.pick("Open Sound Settings", "Открыть настройки звука")
                onClicked: root.viewModel.openScreenRecordingSettings()
            }
            KitButton {
                objectName: "openMicrophoneSettingsButton"
                Layout.fillWidth: true
                text: Texts.pick("Open Microphone Settings", "Открыть настройки микрофона")
                onClicked: root.viewModel.openMicrophoneSettings()
            }
            KitButton {
                objectName: "openCalendarSettingsButton"
                Layout.fillWidth: true
                text: Texts.pick("Open Calendar Settings", "Открыть настройки календаря")
                onClicked: root.viewModel.openCalendarSettings()
            }
            Text {
                objectName: "settingsHint"
                visible: root.viewModel.settingsHint.length > 0
                // It appears under the last button: scrolled into view once placed.
                onVisibleChanged: {
                    root.followEnd = visible
                    if (visible)
                        root.showEnd()
                }
                Layout.fillWidth: true
                text: root.viewModel.settingsHint
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.orange
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
        Item { implicitHeight: 8 }
    }
}
