// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Reschedule

// The suggested slots of the reschedule sheet: the header with the "Calendar-aware" badge,
// the notice when the calendar's busy time could not be read, then the loading line, the
// empty text or the row of chips with the highlighted slot's reasons, and the way to let the
// app read the calendar while it may not.
Column {
    id: root

    required property RescheduleSheetViewModel viewModel

    objectName: "suggestedSlots"
    spacing: 10

    Row {
        spacing: 8
        height: Math.max(heading.implicitHeight, badge.height)
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "sparkles"
            pointSize: Theme.subheadline.pixelSize
            color: Theme.primary
        }
        Text {
            id: heading
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.pick("Suggested Slots", "Рекомендованные слоты")
            textFormat: Text.PlainText
            font.pixelSize: Theme.subheadline.pixelSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        Rectangle {
            id: badge
            objectName: "calendarAwareBadge"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.viewModel.usedCalendarBusyData
            width: badgeText.implicitWidth + 14
            height: badgeText.implicitHeight + 6
            radius: height / 2
            color: Qt.alpha(Theme.green, 0.14)
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: Texts.pick("Calendar-aware", "С учётом календаря")
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption.pixelSize
                font.weight: Font.Medium
                color: Theme.green
            }
        }
    }

    Row {
        objectName: "busyTimeNotice"
        visible: !root.viewModel.loadingSuggestions && root.viewModel.busyTimeUnread
        width: root.width
        spacing: 6
        SymbolImage {
            id: noticeSymbol
            symbol: "exclamationmark.triangle"
            pointSize: Theme.caption.pixelSize
            color: Theme.orange
        }
        Text {
            width: root.width - noticeSymbol.width - 6
            text: root.viewModel.busyTimeNotice
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            color: Theme.orange
            wrapMode: Text.Wrap
        }
    }

    Row {
        objectName: "slotsLoading"
        visible: root.viewModel.loadingSuggestions
        spacing: 8
        Spinner {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            running: root.viewModel.loadingSuggestions
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.pick("Analyzing interview history and availability…", "Анализируем историю интервью и доступность…")
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            color: Theme.secondary
        }
    }
    Text {
        objectName: "slotsEmpty"
        visible: !root.viewModel.loadingSuggestions && root.viewModel.suggestions.count === 0
        width: root.width
        text: Texts.pick("No suggested slots right now. Pick a date manually below.",
                         "Сейчас нет рекомендованных слотов. Выберите дату вручную ниже.")
        textFormat: Text.PlainText
        font.pixelSize: Theme.caption.pixelSize
        color: Theme.secondary
        wrapMode: Text.Wrap
    }
    Column {
        visible: !root.viewModel.loadingSuggestions && root.viewModel.suggestions.count > 0
        width: root.width
        spacing: 6
        ListView {
            id: chips
            objectName: "slotChips"
            width: root.width
            height: 30
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.viewModel.suggestions
            // Tab moves through the chips themselves.
            keyNavigationEnabled: false
            delegate: SchedulingSuggestionChip {
                id: chip
                required property int index
                y: (chips.height - chip.height) / 2
                onActivated: root.viewModel.pickSuggestion(chip.key)
                // A chip reached by Tab scrolls into view.
                onActiveFocusChanged: if (chip.activeFocus) chips.positionViewAtIndex(chip.index, ListView.Contain)
            }
        }
        Text {
            objectName: "slotReasons"
            visible: text.length > 0
            width: root.width
            text: root.viewModel.highlightedReasons
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            color: Theme.secondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    Row {
        objectName: "calendarPrompt"
        visible: !root.viewModel.calendarReadAccess
        width: root.width
        spacing: 10
        RescheduleButton {
            id: enableButton
            objectName: "enableCalendarSlots"
            anchors.verticalCenter: parent.verticalCenter
            enabled: !root.viewModel.requestingCalendarAccess
            title: root.viewModel.requestingCalendarAccess ? Texts.catalogue("Requesting Calendar…")
                                                           : Texts.catalogue("Enable Calendar-aware slots")
            symbol: "calendar"
            labelFont: Theme.caption
            verticalPadding: 6
            horizontalPadding: 10
            onActivated: root.viewModel.enableCalendarAwareSlots()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - enableButton.width - 10
            text: Texts.pick("Uses your calendar to avoid conflicts.", "Использует ваш календарь, чтобы избегать конфликтов.")
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption.pixelSize
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }
}
