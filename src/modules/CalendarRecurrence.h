// SPDX-License-Identifier: MIT
#pragma once

// The occurrences of one calendar event in a window of time, worked out with libical within
// limits that no event a stranger can send (an invitation) gets past. The client library's
// own expansion walks a series from its first occurrence, one step at a time, with no way to
// stop it: a rule repeating every second since 1900 takes hours, and a rule whose parts never
// meet (every second of the 30th of February) never returns at all. Here the walk starts at
// the window, counts its steps, looks at the stop flag between them, and a rule that could
// keep one step of libical busy without end is refused before it is walked.

#include <libical/ical.h>

#include <functional>
#include <string>
#include <vector>

namespace CalendarRecurrence {

/// What a walk may spend.
struct Limits
{
    long long ruleSteps = 100000;   ///< occurrences one rule is walked through (EXRULEs alike)
    long long readSteps = 2000000;  ///< occurrences walked through over the whole read
    long long occurrences = 100000; ///< occurrences kept over the whole read
};

/// One occurrence: seconds since 1970 (UTC), end after or at start.
struct Span
{
    long long start = 0;
    long long end = 0;
    bool allDay = false;
};

/// How a read of a calendar's events is going; shared by the events of one read.
struct Read
{
    long long from = 0; ///< the window, [from, to), UTC seconds
    long long to = 0;
    /// The zone of dates and of times without a zone: the user's.
    icaltimezone *dateZone = nullptr;
    /// The zone a TZID names; null for one nobody knows (the user's zone is taken then).
    /// Sets *refused when the zone is known but may not be used (its rules are hostile).
    std::function<icaltimezone *(const char *tzid, bool *refused)> zoneFor;
    /// Whether the read is to stop now.
    std::function<bool()> stopped;
    Limits limits;
    long long stepsTaken = 0;
    long long occurrencesKept = 0;
};

enum class Outcome {
    Done,       ///< every occurrence of the window was found
    TooComplex, ///< the event goes past a limit (why says how): its busy time is unknown
    Stopped,    ///< the read was stopped
};

/// @brief Appends to @p out the occurrences of @p event that overlap the window of @p read:
/// for a series, the first one and those of its RRULEs and RDATEs, less its EXDATEs, its
/// EXRULEs and the occurrences @p replaced (the RECURRENCE-IDs, UTC seconds, of occurrences
/// changed on their own, which are events of their own); for a single event or a changed
/// occurrence, itself. An event without a DTSTART has none.
/// @param why set to what went past a limit, when the outcome is TooComplex.
Outcome expand(icalcomponent *event, const std::vector<long long> &replaced, Read &read, std::vector<Span> &out,
               std::string &why);

/// @return the RECURRENCE-ID of @p event in UTC seconds, or 0 when it has none.
long long recurrenceId(icalcomponent *event, Read &read);

/// @brief Whether libical may expand the zone @p zone without end: every rule of its
/// observances must repeat yearly, and it may hold only so many observances and dates.
bool isTameZone(icaltimezone *zone);

} // namespace CalendarRecurrence
