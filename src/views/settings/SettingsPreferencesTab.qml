// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VELQ.Kit
import VELQ.Settings

// The Preferences tab: the interface language and, while someone is signed in, the
// interview-profile answers of the set-up wizard.
ScrollView {
    id: root

    required property SettingsViewModel settings
    required property PreferencesTabModel viewModel

    objectName: "preferencesPage"
    contentWidth: availableWidth

    ColumnLayout {
        width: root.availableWidth - 40
        x: 20
        y: 16
        spacing: 16

        SettingsSection {
            SettingsPicker {
                objectName: "languagePicker"
                label: Texts.pick("Language", "Язык")
                // The languages' own names, the same in every language.
                choices: ["English", "Русский"]
                selected: root.settings.languageIndex
                shown: root.settings.languageIndex < 0 ? root.settings.language
                                                       : ["English", "Русский"][root.settings.languageIndex]
                onChosen: index => root.settings.chooseLanguage(index === 0 ? "en" : "ru")
            }
        }

        SettingsSection {
            visible: root.viewModel.hasUser
            objectName: "profileSection"

            SettingsPicker {
                id: frequency
                objectName: "frequencyPicker"
                readonly property var field: root.viewModel.fields[PreferencesTabModel.InterviewFrequency]
                label: Texts.pick("Interview Frequency", "Частота интервью")
                choices: frequency.field.choices
                selected: frequency.field.selected
                shown: frequency.field.shown
                onChosen: index => root.viewModel.choose(PreferencesTabModel.InterviewFrequency, index)
            }
            SettingsPicker {
                id: teamSize
                objectName: "teamSizePicker"
                readonly property var field: root.viewModel.fields[PreferencesTabModel.TeamSize]
                label: Texts.pick("Team Size", "Размер команды")
                choices: teamSize.field.choices
                selected: teamSize.field.selected
                shown: teamSize.field.shown
                onChosen: index => root.viewModel.choose(PreferencesTabModel.TeamSize, index)
            }
            SettingsPicker {
                id: useCase
                objectName: "useCasePicker"
                readonly property var field: root.viewModel.fields[PreferencesTabModel.PrimaryUseCase]
                label: Texts.pick("Primary Use Case", "Основной сценарий")
                choices: useCase.field.choices
                selected: useCase.field.selected
                shown: useCase.field.shown
                onChosen: index => root.viewModel.choose(PreferencesTabModel.PrimaryUseCase, index)
            }
        }
    }
}
