// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Settings

// The settings window: 480 × 580, not resizable, four tabs (Account, Preferences, Audio,
// Data) and the "Restart Required" alert of a language change. Its rules live in
// SettingsViewModel and the tabs' models; closing the window lets go of them.
Window {
    id: root

    required property SettingsViewModel viewModel

    objectName: "settingsWindow"
    title: Texts.pick("Settings", "Настройки")
    width: 480
    height: 580
    minimumWidth: 480
    maximumWidth: 480
    minimumHeight: 580
    maximumHeight: 580
    color: Theme.windowBackground

    Component.onCompleted: root.viewModel.shown()

    Shortcut {
        sequence: "Ctrl+W"
        onActivated: root.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Row {
            id: tabBar
            objectName: "settingsTabs"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 10
            Layout.bottomMargin: 6
            spacing: 4
            Accessible.role: Accessible.PageTabList

            Repeater {
                model: [
                    { tab: SettingsViewModel.Account, name: "accountTab", symbol: "person.crop.circle",
                      title: Texts.pick("Account", "Аккаунт") },
                    { tab: SettingsViewModel.Preferences, name: "preferencesTab", symbol: "slider.horizontal.3",
                      title: Texts.pick("Preferences", "Настройки") },
                    { tab: SettingsViewModel.Audio, name: "audioTab", symbol: "waveform",
                      title: Texts.pick("Audio", "Аудио") },
                    { tab: SettingsViewModel.Data, name: "dataTab", symbol: "externaldrive.fill",
                      title: Texts.pick("Data", "Данные") }
                ]
                delegate: SettingsTabButton {
                    required property var modelData
                    objectName: modelData.name
                    symbol: modelData.symbol
                    text: modelData.title
                    checked: root.viewModel.currentTab === modelData.tab
                    onClicked: root.viewModel.currentTab = modelData.tab
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        Text {
            objectName: "restartError"
            visible: root.viewModel.restartError.length > 0
            Layout.fillWidth: true
            Layout.margins: 12
            text: root.viewModel.restartError
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.red
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.viewModel.currentTab

            SettingsAccountTab {
                viewModel: root.viewModel.account
            }
            SettingsPreferencesTab {
                settings: root.viewModel
                viewModel: root.viewModel.preferences
            }
            SettingsAudioTab {
                viewModel: root.viewModel.audio
                shown: root.viewModel.currentTab === SettingsViewModel.Audio
            }
            SettingsDataTab {
                viewModel: root.viewModel.data
                shown: root.viewModel.currentTab === SettingsViewModel.Data
            }
        }
    }

    // The app's calendar question, asked from the Audio tab; made by file, as a bound file
    // cannot hand a loader a component of its own.
    MadeOnDemand {
        objectName: "calendarConsentLoader"
        wanted: root.viewModel.calendarConsent !== null
        part: "qrc:/VELQ/Calendar/CalendarConsentDialog.qml"
        partProperties: ({ parent: Overlay.overlay, request: root.viewModel.calendarConsent })
    }

    Dialog {
        id: restartAlert
        objectName: "restartAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(380, root.width - 48)
        modal: true
        focus: true
        title: Texts.pick("Restart Required", "Требуется перезапуск")
        closePolicy: Popup.CloseOnEscape
        readonly property bool wanted: root.viewModel.showRestartAlert
        onWantedChanged: restartAlert.wanted ? restartAlert.open() : restartAlert.close()
        onOpened: restartButton.forceActiveFocus()
        // Escape is "Later".
        onClosed: if (root.viewModel.showRestartAlert) root.viewModel.later()

        background: Rectangle {
            radius: 14
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.glassBorder
        }
        header: Text {
            topPadding: 18
            leftPadding: 20
            rightPadding: 20
            text: restartAlert.title
            textFormat: Text.PlainText
            font: Theme.headline
            color: Theme.primary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            width: parent.width
            text: Texts.pick("The app needs to restart to apply the language change.",
                             "Чтобы применить смену языка, перезапустите приложение.")
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 14
            rightPadding: 20
            spacing: 8
            KitButton {
                id: restartButton
                objectName: "restartNowButton"
                text: Texts.pick("Restart Now", "Перезапустить сейчас")
                highlighted: true
                onClicked: root.viewModel.restartNow()
                Keys.onReturnPressed: root.viewModel.restartNow()
            }
            KitButton {
                objectName: "restartLaterButton"
                text: Texts.pick("Later", "Позже")
                onClicked: root.viewModel.later()
                Keys.onReturnPressed: root.viewModel.later()
            }
        }
    }
}
