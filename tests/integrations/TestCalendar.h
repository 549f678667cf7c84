// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

/// @brief The private calendar of a test run (tests/integrations/private_calendar.sh), reached
/// apart from the code under test: events written straight through the calendar service's
/// client library, and the calendar's file read back by an independent iCalendar reader.
namespace TestCalendar {

/// @return whether the run has a private calendar (the script set it up).
[[nodiscard]] bool available();

/// The uid of the second enabled calendar that private_calendar.sh sets up.
inline constexpr char kTeamCalendar[] = "velq-team";

/// Stores the VEVENT @p vevent (iCalendar text) in the default calendar, or in the calendar of
/// the source @p calendarUid. @return its UID.
QString addEvent(const QString &vevent, const QString &calendarUid = {});
/// Stores the VTIMEZONE @p vtimezone (iCalendar text) in the default calendar.
void addZone(const QString &vtimezone);
/// Whether the calendar of the source @p calendarUid holds an event @p uid.
[[nodiscard]] bool holds(const QString &calendarUid, const QString &uid);
/// Stores the VEVENT @p vevent, which has a RECURRENCE-ID, as a changed occurrence of its series.
void changeOccurrence(const QString &vevent);
/// Removes the event @p uid (every occurrence) from the default calendar.
void removeEvent(const QString &uid);
/// Removes every event of the default calendar.
void removeAll();

/// Writes the default calendar's file @p ics (a whole VCALENDAR) before the calendar service
/// first reads it: call it before anything reaches the service.
void writeFileBeforeTheServiceStarts(const QByteArray &ics);

/// One occurrence, seconds since 1970 (UTC).
struct Occurrence
{
    qint64 start = 0;
    qint64 end = 0;
    friend bool operator==(const Occurrence &, const Occurrence &) = default;
};
/// The occurrences of the VEVENT @p vevent that overlap [@p from, @p to), in order, as the
/// calendar service's client library expands a series (from its first occurrence on, with no
/// limit), dates and times without a zone read in the zone @p zone.
[[nodiscard]] QList<Occurrence> libraryOccurrences(const QString &vevent, qint64 from, qint64 to, const char *zone);

/// The default calendar's file, read by python3-icalendar: {"events": [...], "zones": [...]};
/// each event with uid, summary, description, location, status and dtstart/dtend as
/// {text, tzid, utc}.
[[nodiscard]] QJsonObject readFile();
/// The event @p uid of readFile(), or an empty object.
[[nodiscard]] QJsonObject eventInFile(const QString &uid);

} // namespace TestCalendar
