// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Onboarding

// Step 2 of the set-up wizard: how often, team size and use case, each optional; a second
// click on a chosen option clears it.
Column {
    id: root

    required property SetupWizardViewModel model

    function focusFirst() { firstSection.forceFirst() }

    objectName: "preferencesStep"
    Component.onCompleted: root.focusFirst()
    spacing: 24

    StepHeader {
        width: parent.width
        title: Texts.pick("Your Preferences", "Ваши настройки")
        subtitle: Texts.pick("How do you like to work?", "Как вам удобнее работать?")
    }

    component Section: Column {
        id: section

        property string symbol
        property string title
        property var options
        property string chosen
        property string sectionName

        signal toggled(string value)

        function forceFirst() {
            const first = chips.itemAt(0)
            if (first)
                first.forceActiveFocus()
        }

        width: parent.width
        spacing: 8

        FieldLabel {
            symbol: section.symbol
            title: section.title
            required: false
        }
        FlowLayout {
            width: parent.width
            spacing: 8

            Repeater {
                id: chips
                model: section.options
                ChoiceChip {
                    required property var modelData
                    objectName: section.sectionName + ":" + modelData.value
                    capsule: true
                    label: modelData.label
                    selected: section.chosen === modelData.value
                    onActivated: section.toggled(modelData.value)
                }
            }
        }
    }

    Column {
        width: parent.width
        spacing: 20

        Section {
            id: firstSection
            sectionName: "frequency"
            symbol: "calendar.badge.clock"
            title: Texts.pick("How often do you interview?", "Как часто вы проводите интервью?")
            options: root.model.frequencyOptions
            chosen: root.model.interviewFrequency
            onToggled: (value) => root.model.toggleFrequency(value)
        }
        Section {
            sectionName: "teamSize"
            symbol: "person.3.fill"
            title: Texts.pick("Team size", "Размер команды")
            options: root.model.teamSizeOptions
            chosen: root.model.teamSize
            onToggled: (value) => root.model.toggleTeamSize(value)
        }
        Section {
            sectionName: "useCase"
            symbol: "sparkles"
            title: Texts.pick("Primary use case", "Основной сценарий")
            options: root.model.useCaseOptions
            chosen: root.model.primaryUseCase
            onToggled: (value) => root.model.toggleUseCase(value)
        }
    }

    Text {
        width: parent.width
        text: Texts.pick("You can always change these in Settings", "Это всегда можно изменить в настройках")
        textFormat: Text.PlainText
        font: Theme.caption
        color: Theme.tertiary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
