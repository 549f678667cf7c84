// SPDX-License-Identifier: MIT
pragma ComponentBehavior: Bound
import QtQuick
import VELQ.Kit
import VELQ.Calendar

// The month calendar with an hour and minute picker that edits one date. The presenting
// screen's view-model owns the calendar model, whose `selection` is the date edited; every rule
// is there.
//
//   RescheduleCalendarView { calendar: sheet.calendar; accent: Theme.teal }
Item {
    id: root

    required property RescheduleCalendarModel calendar
    property color accent: Theme.appTeal

    implicitWidth: 320
    implicitHeight: content.implicitHeight

    Column {
        id: content
        width: root.width
        spacing: 16

        Column {
            width: parent.width
            spacing: 12

            // Header: previous month, title, next month.
            Item {
                width: parent.width
                height: 28

                CalendarMonthButton {
                    objectName: "calendarPreviousMonth"
                    anchors.left: parent.left
                    symbol: "chevron.left"
                    enabled: root.calendar.canGoBack
                    Accessible.name: Texts.pick("Previous month", "Предыдущий месяц")
                    onClicked: root.calendar.previousMonth()
                }
                Text {
                    objectName: "calendarMonthTitle"
                    anchors.centerIn: parent
                    text: root.calendar.title
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.family: Theme.subheadline.family
                    font.weight: Font.DemiBold
                    color: Theme.primary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                CalendarMonthButton {
                    objectName: "calendarNextMonth"
                    anchors.right: parent.right
                    symbol: "chevron.right"
                    Accessible.name: Texts.pick("Next month", "Следующий месяц")
                    onClicked: root.calendar.nextMonth()
                }
            }

            // Weekday labels, Monday first.
            Row {
                width: parent.width
                Repeater {
                    model: root.calendar.weekdayLabels
                    Text {
                        required property string modelData
                        width: root.width / 7
                        height: 24
                        text: modelData
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption.pixelSize
                        font.family: Theme.caption.family
                        font.weight: Font.Medium
                        color: Theme.tertiary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }

            // The day grid.
            Grid {
                objectName: "calendarDayGrid"
                width: parent.width
                columns: 7
                rowSpacing: 4
                Repeater {
                    model: root.calendar
                    CalendarDayCell {
                        width: root.width / 7
                        accent: root.accent
                        onPicked: row => root.calendar.pickDay(row)
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.separator
            opacity: 0.5
        }

        // Time: hour and minute pickers.
        Item {
            width: parent.width
            height: 30

            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                SymbolImage {
                    symbol: "clock"
                    pointSize: Theme.subheadline.pixelSize
                    color: Theme.secondary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "calendarTimeLabel"
                    text: Texts.catalogue("Time")
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.secondary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                CalendarTimePicker {
                    objectName: "calendarHourPicker"
                    options: 24
                    step: 1
                    value: root.calendar.hour
                    Accessible.name: Texts.pick("Hour", "Час")
                    onChosen: v => root.calendar.pickHour(v)
                }
                Text {
                    text: ":"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.body.pixelSize
                    font.weight: Font.Medium
                    color: Theme.secondary
                    anchors.verticalCenter: parent.verticalCenter
                }
                CalendarTimePicker {
                    objectName: "calendarMinutePicker"
                    options: 12
                    step: 5
                    value: root.calendar.minuteOption
                    Accessible.name: Texts.pick("Minute", "Минута")
                    onChosen: v => root.calendar.pickMinute(v)
                }
            }
        }
    }
}
