// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Calendar
import VELQ.Communication

// The e-mail composer: the recipient (a candidate found by name, role or address, or an
// address typed in), the kind of e-mail, the new date for a reschedule, what the model knows
// of the candidate, the draft and Open in Mail. Every rule is in EmailComposerViewModel;
// Escape closes, Return opens the draft in the mail application.
FocusScope {
    id: root

    required property EmailComposerViewModel viewModel
    readonly property color teal: Qt.hsva(0.5, 0.7, 0.85, 1)

    objectName: "emailComposerSheet"
    implicitWidth: 560
    implicitHeight: 680
    width: implicitWidth
    height: implicitHeight
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: title.text

    Keys.onEscapePressed: root.viewModel.close()
    Keys.onReturnPressed: root.viewModel.openInMail()
    Keys.onEnterPressed: root.viewModel.openInMail()
    Component.onCompleted: {
        root.forceActiveFocus()
        root.viewModel.appear()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }
    SheetBottomAurora {
        anchors.fill: parent
        visible: !Motion.reduceTransparency
    }

    Column {
        id: header
        width: parent.width
        topPadding: 28
        bottomPadding: 20
        spacing: 6

        Text {
            id: title
            objectName: "composerTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.pick("Compose Email", "Составить письмо")
            textFormat: Text.PlainText
            font.pixelSize: Theme.title2.pixelSize
            font.bold: true
            color: Theme.primary
        }
        Row {
            objectName: "composerHeaderCandidate"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.viewModel.hasCandidate
            spacing: 5
            Text {
                text: root.viewModel.candidateName
                textFormat: Text.PlainText
                font.pixelSize: Theme.body.pixelSize
                font.weight: Font.Medium
                color: Theme.secondary
            }
            Text {
                visible: root.viewModel.candidateHasRole
                text: Texts.catalogue("·")
                textFormat: Text.PlainText
                font.pixelSize: Theme.body.pixelSize
                color: Theme.tertiary
            }
            Text {
                visible: root.viewModel.candidateHasRole
                text: root.viewModel.candidateRole
                textFormat: Text.PlainText
                font.pixelSize: Theme.body.pixelSize
                color: Theme.secondary
            }
        }
        Text {
            objectName: "composerHeaderLine"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !root.viewModel.hasCandidate
            text: root.viewModel.recipientEmail.length > 0 ? root.viewModel.recipientEmail
                                                          : Texts.pick("Enter a recipient below", "Укажите получателя ниже")
            textFormat: Text.PlainText
            font.pixelSize: root.viewModel.recipientEmail.length > 0 ? Theme.body.pixelSize : Theme.subheadline.pixelSize
            font.weight: root.viewModel.recipientEmail.length > 0 ? Font.Medium : Font.Normal
            color: Theme.secondary
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Theme.separator
        opacity: 0.15
    }

    // A control reached by Tab below or above the fold scrolls into view.
    FocusReveal {
        flickable: scroll
        content: sections
    }
    Flickable {
        id: scroll
        objectName: "composerScroll"
        anchors.top: divider.bottom
        anchors.bottom: errorLabel.visible ? errorLabel.top : footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentWidth: width
        contentHeight: sections.implicitHeight + 36
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: sections
            x: 24
            y: 16
            width: scroll.width - 48
            spacing: 16

            ComposerRecipientSection {
                width: parent.width
                viewModel: root.viewModel
            }

            // The kinds of e-mail.
            Column {
                width: parent.width
                spacing: 8
                ComposerSectionLabel {
                    symbol: "sparkles"
                    title: Texts.pick("Email Type", "Тип письма")
                }
                Flickable {
                    id: chipScroll
                    width: parent.width
                    height: chips.implicitHeight
                    contentWidth: chips.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Row {
                        id: chips
                        spacing: 8
                        Repeater {
                            model: root.viewModel.intents
                            delegate: ComposerIntentChip {
                                required property var modelData
                                objectName: "intent_" + modelData.raw
                                title: modelData.title
                                symbol: modelData.symbol
                                accent: root.teal
                                selected: root.viewModel.selectedIntent === modelData.raw
                                enabled: !root.viewModel.isGenerating && !root.viewModel.isStreaming
                                onActivated: root.viewModel.chooseIntent(modelData.raw)
                                // A chip reached by the keyboard scrolls into view.
                                onActiveFocusChanged: {
                                    if (!activeFocus)
                                        return
                                    if (x + width > chipScroll.contentX + chipScroll.width)
                                        chipScroll.contentX = x + width - chipScroll.width
                                    else if (x < chipScroll.contentX)
                                        chipScroll.contentX = x
                                }
                            }
                        }
                    }
                }
            }

            // The new date and time, for a reschedule only.
            Column {
                objectName: "rescheduleSection"
                width: parent.width
                spacing: 8
                visible: root.viewModel.showReschedule
                ComposerSectionLabel {
                    symbol: "calendar.badge.clock"
                    title: Texts.pick("New Date & Time", "Новая дата и время")
                }
                Rectangle {
                    width: parent.width
                    height: calendarView.implicitHeight + 24
                    radius: 10
                    color: Qt.alpha(Theme.quaternaryFill, Theme.quaternaryFill.a * 0.3 + 0.02)
                    RescheduleCalendarView {
                        id: calendarView
                        x: 12
                        y: 12
                        width: parent.width - 24
                        calendar: root.viewModel.calendar
                        accent: root.teal
                    }
                }
            }

            ComposerContextCard {
                width: parent.width
                visible: root.viewModel.hasCandidate
                viewModel: root.viewModel
                accent: root.teal
            }

            ComposerDraftArea {
                width: parent.width
                viewModel: root.viewModel
                accent: root.teal
            }
        }
    }

    Row {
        id: errorLabel
        objectName: "composerError"
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        topPadding: 4
        spacing: 6
        visible: root.viewModel.errorText.length > 0
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.viewModel.errorText

        SymbolImage {
            symbol: "exclamationmark.triangle.fill"
            pointSize: Theme.caption.pixelSize
            color: errorText.color
        }
        Text {
            id: errorText
            width: errorLabel.width - 24
            text: root.viewModel.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.caption.pixelSize
            color: Qt.hsva(0, 0.65, 0.85, 1)
        }
    }

    Item {
        id: footer
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 10 + 18 + Math.max(openInMail.implicitHeight, regenerate.implicitHeight)

        CommunicationButton {
            id: regenerate
            objectName: "regenerateButton"
            x: 24
            y: 10
            visible: root.viewModel.showRegenerate
            enabled: !root.viewModel.isGenerating
            title: Texts.pick("Regenerate", "Сгенерировать заново")
            symbol: "arrow.trianglehead.2.counterclockwise"
            tint: Theme.primary
            onActivated: root.viewModel.generateForSelectedIntent()
        }
        CommunicationButton {
            id: openInMail
            objectName: "openInMailButton"
            anchors.right: parent.right
            anchors.rightMargin: 24
            y: 10
            enabled: root.viewModel.canOpenInMail
            title: Texts.pick("Open in Mail", "Открыть в Почте")
            symbol: "envelope.fill"
            tint: Theme.primary
            onActivated: root.viewModel.openInMail()
        }
    }

    CommunicationCloseButton {
        objectName: "composerClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        onActivated: root.viewModel.close()
    }

    // "No Mail App Found": the draft is on the clipboard; OK closes the sheet.
    Rectangle {
        id: fallback
        objectName: "mailFallbackAlert"
        anchors.fill: parent
        visible: root.viewModel.showMailFallbackAlert
        color: Qt.rgba(0, 0, 0, 0.35)
        onVisibleChanged: if (visible) okButton.forceActiveFocus()

        MouseArea {
            anchors.fill: parent
        }
        Rectangle {
            anchors.centerIn: parent
            width: 300
            height: alertColumn.implicitHeight + 40
            radius: 14
            color: Theme.windowBackground
            border.width: 1
            border.color: Theme.glassBorder
            Accessible.role: Accessible.AlertMessage
            Accessible.name: alertTitle.text

            Column {
                id: alertColumn
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 10

                Text {
                    id: alertTitle
                    objectName: "mailFallbackTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: Texts.pick("No Mail App Found", "Почтовое приложение не найдено")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.headline.pixelSize
                    font.bold: true
                    color: Theme.primary
                }
                Text {
                    objectName: "mailFallbackMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: Texts.pick("The email has been copied to your clipboard. Paste it into your preferred email client.",
                                     "Письмо скопировано в буфер обмена. Вставьте его в удобный для вас почтовый клиент.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                }
                CommunicationButton {
                    id: okButton
                    objectName: "mailFallbackOk"
                    anchors.horizontalCenter: parent.horizontalCenter
                    title: Texts.pick("OK", "ОК")
                    tint: root.teal
                    look: "tinted"
                    horizontalPadding: 28
                    Keys.onEscapePressed: root.viewModel.acknowledgeMailFallback()
                    onActivated: root.viewModel.acknowledgeMailFallback()
                }
            }
        }
    }
}
