// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Onboarding

// Step 4 of the set-up wizard: the answers as they stand, and the two permission states.
Column {
    id: root

    required property SetupWizardViewModel model

    function focusFirst() {}

    objectName: "summaryStep"
    spacing: 24

    component SummaryRow: Row {
        id: row

        property string symbol
        property string label
        property string value

        width: parent.width
        spacing: 10
        // Read out as one line, the label and then the answer.
        Accessible.role: Accessible.StaticText
        Accessible.name: row.label + ": " + row.value

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            symbol: row.symbol
            pointSize: Theme.caption.pixelSize
            color: Theme.tertiary
        }
        Text {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            textFormat: Text.PlainText
            Accessible.ignored: true
            font: Theme.subheadline
            color: Theme.secondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 20 - labelText.width - 2 * row.spacing
            text: row.value
            textFormat: Text.PlainText
            Accessible.ignored: true
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.Medium
            color: Theme.primary
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
        }
    }

    component Badge: Row {
        id: badge

        property int status
        property string label
        /// The state in words, for screen readers (the picture tells it by colour).
        property string stateText
        readonly property color tint: badge.status === SoundPermissionsViewModel.Granted ? Theme.green
                                    : badge.status === SoundPermissionsViewModel.Unknown
                                      || badge.status === SoundPermissionsViewModel.Requesting ? Theme.secondary
                                    : Theme.orange
        readonly property string symbol: badge.status === SoundPermissionsViewModel.Granted ? "checkmark.circle.fill"
                                       : badge.status === SoundPermissionsViewModel.Unknown ? "questionmark.circle"
                                       : badge.status === SoundPermissionsViewModel.Requesting ? "hourglass.circle.fill"
                                       : badge.status === SoundPermissionsViewModel.RequiresRelaunch ? "arrow.clockwise.circle.fill"
                                       : "exclamationmark.circle.fill"

        spacing: 3
        Accessible.role: Accessible.StaticText
        Accessible.name: badge.label + ": " + badge.stateText

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: badge.symbol
            pointSize: Theme.caption.pixelSize
            color: badge.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.label
            textFormat: Text.PlainText
            Accessible.ignored: true
            font.pixelSize: Theme.caption.pixelSize
            font.weight: Font.Medium
            color: badge.tint
        }
    }

    StepHeader {
        width: parent.width
        symbol: "checkmark.circle.fill"
        title: Texts.pick("You're all set", "Всё готово")
        subtitle: Texts.pick("Here's what we've got", "Итог настройки")
    }

    Rectangle {
        objectName: "summaryCard"
        width: parent.width
        height: rows.implicitHeight + 32
        radius: 12
        color: Theme.quaternaryFill

        Column {
            id: rows
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 16

            readonly property bool hasPreferences: root.model.interviewFrequency.length > 0
                                                   || root.model.teamSize.length > 0
                                                   || root.model.primaryUseCase.length > 0

            SummaryRow {
                objectName: "summaryName"
                symbol: "person.text.rectangle.fill"
                label: Texts.pick("Name", "Имя")
                value: root.model.fullName
            }
            SummaryRow {
                objectName: "summaryCompany"
                symbol: "building.2.fill"
                label: Texts.pick("Company", "Компания")
                value: root.model.companyName
            }
            SummaryRow {
                objectName: "summaryRole"
                symbol: "person.fill"
                label: Texts.pick("Role", "Роль")
                value: root.model.roleSummary
            }
            Rectangle {
                visible: rows.hasPreferences
                width: parent.width
                height: 1
                color: Theme.separator
            }
            SummaryRow {
                visible: root.model.interviewFrequency.length > 0
                symbol: "calendar.badge.clock"
                label: Texts.pick("Frequency", "Частота")
                value: root.model.frequencyLabel
            }
            SummaryRow {
                visible: root.model.teamSize.length > 0
                symbol: "person.3.fill"
                label: Texts.pick("Team size", "Размер команды")
                value: root.model.teamSizeLabel
            }
            SummaryRow {
                visible: root.model.primaryUseCase.length > 0
                symbol: "sparkles"
                label: Texts.pick("Use case", "Сценарий")
                value: root.model.useCaseLabel
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.separator
            }
            Row {
                objectName: "summaryPermissions"
                width: parent.width
                spacing: 10
                Accessible.role: Accessible.Grouping
                Accessible.name: permissionsLabel.text

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    symbol: "lock.shield.fill"
                    pointSize: Theme.caption.pixelSize
                    color: Theme.tertiary
                }
                Text {
                    id: permissionsLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: Texts.pick("Permissions", "Разрешения")
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.secondary
                }
                Item {
                    width: parent.width - 20 - permissionsLabel.width - badges.width - 3 * parent.spacing
                    height: 1
                }
                Row {
                    id: badges
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Badge {
                        objectName: "micBadge"
                        status: root.model.permissions.microphone
                        stateText: root.model.permissions.statusText(root.model.permissions.microphone)
                        label: Texts.pick("Mic", "Мик")
                    }
                    Badge {
                        objectName: "systemAudioBadge"
                        status: root.model.permissions.systemAudio
                        stateText: root.model.permissions.statusText(root.model.permissions.systemAudio)
                        label: Texts.pick("System audio", "Звук")
                    }
                }
            }
        }
    }
}
