// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import VELQ.Kit
import VELQ.Calendar
import VELQ.Reschedule

// The reschedule sheet of one interview: the suggested slots, the month calendar with its
// time picker, the calendar event and notify switches, Cancel and Confirm. Every rule is in
// RescheduleSheetViewModel; Escape cancels, Return confirms.
FocusScope {
    id: root

    required property RescheduleSheetViewModel viewModel
    readonly property color teal: Qt.hsva(0.5, 0.7, 0.85, 1)
    readonly property int sidePadding: 24

    objectName: "rescheduleSheet"
    implicitWidth: 420
    implicitHeight: header.height + scroll.contentHeight + footer.height
    width: implicitWidth
    height: implicitHeight
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: title.text

    function confirm() {
        if (root.viewModel.canConfirm)
            root.viewModel.confirm()
    }

    Keys.onEscapePressed: root.viewModel.dismiss()
    Keys.onReturnPressed: root.confirm()
    Keys.onEnterPressed: root.confirm()
    Component.onCompleted: root.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Theme.windowBackground
    }
    // A soft glow behind the form, none when the system asks for less transparency.
    GeminiAurora {
        objectName: "rescheduleGlow"
        visible: !Motion.reduceTransparency
        width: parent.width
        height: 400
        y: -20
        level: 0.03
        hueRotation: 120
        extraBlur: 30
        opacity: 0.5
        frameRate: 10
        enabled: false
        transform: Scale { origin.y: 200; yScale: -1 }
        Accessible.ignored: true
    }

    Item {
        id: header
        width: parent.width
        height: 24 + headerRow.height + 16 + summary.height + 14
        Item {
            id: headerRow
            x: root.sidePadding
            y: 24
            width: parent.width - 2 * root.sidePadding
            height: 28
            Text {
                id: title
                objectName: "rescheduleTitle"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.pick("Reschedule Interview", "Перенести собеседование")
                textFormat: Text.PlainText
                font.pixelSize: Theme.title3.pixelSize
                font.weight: Font.DemiBold
                color: Theme.primary
            }
            RoundIconButton {
                objectName: "rescheduleClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                symbol: "xmark"
                pointSize: Theme.subheadline.pixelSize
                fill: Motion.reduceTransparency ? Theme.quaternaryFill : Theme.glassFill
                ring: Theme.glassBorder
                hitScale: 1.6
                accessibleName: Texts.pick("Close", "Закрыть")
                onActivated: root.viewModel.dismiss()
            }
        }
        Row {
            id: summary
            x: root.sidePadding
            y: headerRow.y + headerRow.height + 16
            spacing: 10
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 34
                radius: 17
                color: Qt.alpha(root.teal, 0.15)
                Text {
                    anchors.centerIn: parent
                    text: root.viewModel.initial
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.callout.pixelSize
                    font.weight: Font.DemiBold
                    color: root.teal
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "rescheduleCandidateName"
                    width: root.width - 2 * root.sidePadding - 44
                    text: root.viewModel.candidateName
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.body.pixelSize
                    font.weight: Font.Medium
                    color: Theme.primary
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "rescheduleInterviewTitle"
                    visible: root.viewModel.interviewTitle.length > 0
                    width: root.width - 2 * root.sidePadding - 44
                    text: root.viewModel.interviewTitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }

    Flickable {
        id: scroll
        objectName: "rescheduleScroll"
        anchors.top: header.bottom
        anchors.bottom: footer.top
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: form.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: form
            x: root.sidePadding
            width: root.width - 2 * root.sidePadding
            spacing: 0

            Rectangle { width: parent.width; height: 1; color: Theme.separator; opacity: 0.08 }
            Item { width: 1; height: 14 }

            RescheduleSlotsSection {
                width: parent.width
                viewModel: root.viewModel
            }

            Item { width: 1; height: 14 }
            Rectangle { width: parent.width; height: 1; color: Theme.separator; opacity: 0.08 }
            Item { width: 1; height: 14 }

            RescheduleCalendarView {
                id: calendarView
                width: parent.width
                calendar: root.viewModel.calendar
                accent: root.teal
            }

            Item { width: 1; height: 16 }

            RescheduleSwitchRow {
                objectName: "notifySwitch"
                visible: root.viewModel.notifyAvailable
                width: parent.width
                symbol: "envelope"
                title: Texts.pick("Notify candidate", "Уведомить кандидата")
                checked: root.viewModel.notify
                accent: root.teal
                onToggled: root.viewModel.notify = !root.viewModel.notify
            }
            RescheduleSwitchRow {
                objectName: "calendarEventSwitch"
                width: parent.width
                symbol: "calendar.badge.plus"
                title: Texts.pick("Add/Update calendar event", "Добавить или обновить событие в календаре")
                // Without write access the event cannot be written: the switch reads off.
                enabled: root.viewModel.calendarWriteAccess
                checked: root.viewModel.calendarEventOn
                accent: root.teal
                onToggled: root.viewModel.createCalendarEvent = !root.viewModel.createCalendarEvent
            }
            Text {
                objectName: "calendarHint"
                visible: !root.viewModel.calendarWriteAccess
                width: parent.width
                text: Texts.pick("Enable calendar access to save the interview as an event.",
                                 "Включите доступ к календарю, чтобы сохранить собеседование как событие.")
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
            Column {
                objectName: "emailBlock"
                visible: root.viewModel.emailFieldShown
                width: parent.width
                topPadding: 4
                spacing: 6
                Text {
                    width: parent.width
                    text: Texts.pick("No email on file — add one to notify:", "Email не указан — добавьте адрес для уведомления:")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption.pixelSize
                    color: Theme.secondary
                    wrapMode: Text.Wrap
                }
                TextField {
                    id: emailField
                    objectName: "rescheduleEmail"
                    width: parent.width
                    text: root.viewModel.email
                    placeholderText: Texts.catalogue("candidate@example.com")
                    placeholderTextColor: Theme.tertiary
                    color: Theme.primary
                    font.pixelSize: Theme.subheadline.pixelSize
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 7
                    bottomPadding: 7
                    selectByMouse: true
                    Accessible.name: Texts.pick("Candidate's email", "Email кандидата")
                    background: Rectangle {
                        radius: 8
                        color: "transparent"
                        border.width: emailField.activeFocus ? 1 : 0.5
                        border.color: emailField.activeFocus ? Theme.appTeal : Theme.separator
                    }
                    onTextEdited: root.viewModel.email = emailField.text
                }
            }
            Item { width: 1; height: 20 }
        }
    }

    Column {
        id: footer
        anchors.bottom: parent.bottom
        x: root.sidePadding
        width: parent.width - 2 * root.sidePadding
        bottomPadding: 24
        spacing: 4

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            RescheduleButton {
                objectName: "rescheduleCancel"
                title: Texts.pick("Cancel", "Отмена")
                onActivated: root.viewModel.dismiss()
            }
            RescheduleButton {
                objectName: "rescheduleConfirm"
                enabled: root.viewModel.canConfirm
                title: root.viewModel.willNotify ? Texts.catalogue("Confirm & Notify") : Texts.catalogue("Confirm")
                symbol: root.viewModel.willNotify ? "envelope.arrow.triangle.branch" : "checkmark"
                tint: root.teal
                onActivated: root.confirm()
            }
        }
        Row {
            objectName: "rescheduleError"
            visible: root.viewModel.errorText.length > 0
            width: parent.width
            spacing: 6
            SymbolImage {
                symbol: "exclamationmark.triangle.fill"
                pointSize: Theme.caption.pixelSize
                color: Theme.red
            }
            Text {
                objectName: "rescheduleErrorText"
                width: parent.width - 20
                text: root.viewModel.errorText
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                color: Theme.red
                wrapMode: Text.Wrap
            }
        }
        Row {
            objectName: "rescheduleProgress"
            visible: root.viewModel.applying
            spacing: 8
            Spinner {
                width: 14
                height: 14
                running: root.viewModel.applying
            }
            Text {
                text: Texts.pick("Saving…", "Сохраняем…")
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                color: Theme.secondary
            }
        }
    }

    // The app's question before it first uses the calendars, over the sheet.
    Loader {
        id: consentLoader
        active: root.viewModel.consentRequest !== null
        Component.onCompleted: {
            if (root.viewModel.consentRequest !== null)
                consentLoader.setSource("qrc:/VELQ/Calendar/CalendarConsentDialog.qml",
                                        { request: root.viewModel.consentRequest, parent: root })
        }
    }
}
