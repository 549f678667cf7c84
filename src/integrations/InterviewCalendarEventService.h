// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/CalendarStore.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <exception>

class Clock;
class Interview;

/// @brief One calendar event per interview: the first save makes it in the default calendar,
/// later saves rewrite that same event (known by its iCalendar UID, in whichever enabled
/// calendar it now lies), and each successful save stores the UID and the time of the save on
/// the interview. The service never asks for consent (CalendarAccess does).
namespace InterviewCalendarEventService {

/// The failures of the service itself; the calendar's own failures come as CalendarStoreError.
class SyncError : public std::exception
{
public:
    enum class Case { MissingPermission, MissingDefaultCalendar, InvalidScheduleDate };
    explicit SyncError(Case c)
        : m_case(c)
    {
    }
    [[nodiscard]] Case errorCase() const { return m_case; }
    /// The description, in English in both interface languages.
    [[nodiscard]] QString description() const;
    [[nodiscard]] const char *what() const noexcept override;

private:
    Case m_case;
};

/// @brief Writes the interview's event: title, start @p start, end @p start + @p minutes,
/// notes and location (see the builders below), into the event of the interview's stored UID
/// when an enabled calendar still holds it, else into a new event of the default calendar.
/// Then stores the saved UID and @p clock's now on the interview (unless it was deleted
/// meanwhile). @return true when an existing event was updated.
///
/// Checks, in this order, before anything is touched: the user's calendar consent
/// (SyncError MissingPermission), @p minutes ≥ 1 (InvalidScheduleDate). A default calendar
/// that is missing or cannot be written gives MissingDefaultCalendar; any other calendar
/// failure comes as the CalendarStoreError it is. A failure leaves the interview unchanged.
QCoro::Task<bool> upsertEvent(CalendarStore &store, const Clock &clock, QPointer<Interview> interview, QDateTime start,
                              qint64 minutes);

/// @brief Marks the interview's event STATUS:CANCELLED (a cancelled or missed interview keeps
/// its event, which then no longer counts as busy), and stores the time of the save.
/// @return false when the interview has no event, or no enabled calendar holds it any more.
/// Throws SyncError MissingPermission without consent, or the calendar's CalendarStoreError.
QCoro::Task<bool> markEventCancelled(CalendarStore &store, const Clock &clock, QPointer<Interview> interview);

/// "VELQ AI • <title> • <candidate>", with whichever of the two is there.
[[nodiscard]] QString eventTitle(const Interview &interview);
/// "Scheduled via VELQ AI." and the lines of candidate, e-mail, role and organization that apply.
[[nodiscard]] QString eventNotes(const Interview &interview);
/// The role's title followed by " session"; "Interview session" without a role.
[[nodiscard]] QString eventLocation(const Interview &interview);

} // namespace InterviewCalendarEventService
