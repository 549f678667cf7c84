// SPDX-License-Identifier: MIT
import QtQuick
import VELQ.Kit
import VELQ.Calendar

// The reschedule calendar as a sheet shows it, with the calendar consent dialog over it.
Rectangle {
    id: harness

    required property RescheduleCalendarModel calendar
    required property CalendarConsentRequest request

    width: 420
    height: 470
    color: Theme.windowBackground

    RescheduleCalendarView {
        objectName: "rescheduleCalendar"
        x: 24
        y: 24
        width: parent.width - 48
        calendar: harness.calendar
    }

    CalendarConsentDialog {
        request: harness.request
    }
}
