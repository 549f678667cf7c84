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

/// Stores the VEVENT @p vevent (iCalendar text) in the default calendar. @return its UID.
QString addEvent(const QString &vevent);
/// Stores the VEVENT @p vevent, which has a RECURRENCE-ID, as a changed occurrence of its series.
void changeOccurrence(const QString &vevent);
/// Removes the event @p uid (every occurrence) from the default calendar.
void removeEvent(const QString &uid);
/// Removes every event of the default calendar.
void removeAll();

/// The default calendar's file, read by python3-icalendar: {"events": [...], "zones": [...]};
/// each event with uid, summary, description, location, status and dtstart/dtend as
/// {text, tzid, utc}.
[[nodiscard]] QJsonObject readFile();
/// The event @p uid of readFile(), or an empty object.
[[nodiscard]] QJsonObject eventInFile(const QString &uid);

} // namespace TestCalendar
