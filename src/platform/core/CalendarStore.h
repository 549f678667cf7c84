// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

/// @brief The fields the program writes on one calendar event.
struct CalendarEventDraft
{
    /// The iCalendar UID of the event to update; none (or one no enabled calendar holds) makes
    /// a new event in the default calendar.
    std::optional<QString> uid;
    QString title;
    QString notes;
    QString location;
    QDateTime start;
    QDateTime end;
};

/// @brief What a save did.
struct CalendarSaveResult
{
    QString uid;          ///< the saved event's iCalendar UID (empty when the calendar gave none)
    bool updated = false; ///< an existing event was updated, not a new one created
};

/// @brief One occurrence of an event, as the calendar expands repeating events.
struct CalendarOccurrence
{
    QDateTime start;
    QDateTime end;
    bool allDay = false;      ///< dates without times
    bool transparent = false; ///< marked as not taking up time (TRANSP:TRANSPARENT)
    bool cancelled = false;   ///< STATUS:CANCELLED
};

/// @brief A calendar operation that failed.
class CalendarStoreError : public std::exception
{
public:
    enum class Kind {
        NoDefaultCalendar, ///< no default calendar for new events, or it cannot be written
        Failed,            ///< the calendar service failed (the description says how)
        TimedOut,          ///< a read did not end within its time limit
        Incomplete,        ///< an event goes past what a read may spend on it: its time is unknown
    };
    CalendarStoreError(Kind kind, QString description);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString description() const { return m_description; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_description;
    QByteArray m_what;
};

/// @brief The user's calendars: every calendar the desktop has enabled, and its default
/// calendar for new events. Events are known by their iCalendar UID. Every operation runs off
/// the caller's thread and resumes the caller on its own thread.
class CalendarStore
{
public:
    virtual ~CalendarStore() = default;

    /// Writes @p draft: the event of its UID, in whichever enabled calendar holds it, is updated
    /// (this occurrence), else a new event is made in the default calendar. Throws
    /// CalendarStoreError.
    virtual QCoro::Task<CalendarSaveResult> saveEvent(CalendarEventDraft draft) = 0;

    /// Marks the event @p uid STATUS:CANCELLED in whichever enabled calendar holds it.
    /// @return false when no enabled calendar holds it. Throws CalendarStoreError.
    virtual QCoro::Task<bool> cancelEvent(QString uid) = 0;

    /// @return every occurrence of every enabled calendar that overlaps [@p from, @p to), whole
    /// (not clipped to the range), in no particular order. Throws CalendarStoreError, also
    /// when any of it cannot be read: a part of the occurrences never passes for all of them.
    virtual QCoro::Task<QList<CalendarOccurrence>> occurrences(QDateTime from, QDateTime to) = 0;
};
