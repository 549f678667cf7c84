// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls.Basic
import VELQ.Kit
import VELQ.Calendar

// The app's question before it first uses the user's calendars; shown while `request` asks.
KitDialog {
    id: root

    required property CalendarConsentRequest request

    objectName: "calendarConsentDialog"
    modal: true
    visible: root.request.asking
    anchors.centerIn: parent
    width: 380
    closePolicy: Popup.CloseOnEscape
    title: Texts.pick("Allow VELQ to use your calendar?", "Разрешить VELQ доступ к календарю?")
    onRejected: root.request.answer(false)
    onClosed: if (root.request.asking) root.request.answer(false)

    Text {
        objectName: "calendarConsentText"
        width: parent.width
        text: Texts.pick("VELQ writes the interviews you reschedule into your calendar and reads when you are busy, so that suggested slots avoid your meetings. Your calendar never leaves this computer. You can change this in Settings.",
                         "VELQ записывает перенесённые собеседования в ваш календарь и смотрит, когда вы заняты, чтобы рекомендованные слоты не пересекались со встречами. Календарь не покидает этот компьютер. Это можно изменить в настройках.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.callout
        color: Theme.secondary
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        spacing: 8
        padding: 16
        topPadding: 0
        KitButton {
            objectName: "calendarConsentAllow"
            text: Texts.pick("Allow", "Разрешить")
            highlighted: true
            onClicked: root.request.answer(true)
        }
        KitButton {
            objectName: "calendarConsentDeny"
            text: Texts.pick("Don't Allow", "Не разрешать")
            onClicked: root.request.answer(false)
        }
    }
}
