// SPDX-License-Identifier: MIT
#pragma once

// What the calendar module (libvelq-calendar.so, beside the program in lib/velq) offers the
// program: the user's calendars through the desktop's calendar service. The service's client
// libraries (and the GLib stack under them) are loaded the first time the calendar is used,
// not on every start. Plain C, so that nothing but these functions crosses between the two.
// Every function blocks on the session bus: call them off the main thread.

#include <stddef.h>

extern "C" {

/// How a call ended.
enum VelqCalendarOutcome {
    VelqCalendarDone = 0,              ///< the call did what it was asked
    VelqCalendarNoDefaultCalendar = 1, ///< there is no default calendar, or it cannot be written
    VelqCalendarNotFound = 2,          ///< no enabled calendar holds an event of that identifier
    VelqCalendarFailed = 3,            ///< the service failed; the error text says how
    VelqCalendarStopped = 4,           ///< the read was stopped (VelqCalendarApi::stop)
    VelqCalendarTooComplex = 5,        ///< an event goes past the read's limits; the error text says how
};

/// A read in progress that another thread may stop (opaque; made by newStop).
struct VelqCalendarStop;

/// The fields the program writes on an event. Times are seconds since 1970 (UTC); the zone is
/// an IANA name ("Europe/Berlin") that the written times carry, or NULL/empty for UTC.
struct VelqCalendarEventFields
{
    const char *uid; ///< the iCalendar UID of the event to update, or NULL to create one
    const char *summary;
    const char *description;
    const char *location;
    long long startUtc;
    long long endUtc;
    const char *zone;
};

/// One occurrence of an event in a time range, as the service expands it.
struct VelqCalendarInstance
{
    long long startUtc;
    long long endUtc;
    int allDay;      ///< the occurrence has dates, not times (an all-day event)
    int transparent; ///< TRANSP:TRANSPARENT: the event does not take up time
    int cancelled;   ///< STATUS:CANCELLED
};

/// Receives one occurrence; returns 0 to stop.
typedef int (*VelqCalendarInstanceSink)(void *context, const struct VelqCalendarInstance *instance);

/// The module's functions. Text results and error texts are UTF-8, allocated by the module and
/// given back through freeText.
struct VelqCalendarApi
{
    int version; ///< VELQ_CALENDAR_API_VERSION

    /// Writes @p fields: updates the event of that UID (this occurrence) in whichever enabled
    /// calendar holds it, else creates a new event in the default calendar; either way the
    /// event is STATUS:CONFIRMED. *uid receives the saved event's UID, *updated 1 when an
    /// existing event was updated.
    int (*upsertEvent)(const struct VelqCalendarEventFields *fields, char **uid, int *updated, char **error);

    /// Marks the event of @p uid (in whichever enabled calendar holds it) STATUS:CANCELLED.
    int (*cancelEvent)(const char *uid, char **error);

    /// Hands every occurrence of every enabled calendar between @p fromUtc and @p toUtc to
    /// @p sink; dates of all-day events, and times without a zone, are read in the zone @p zone
    /// (NULL or empty: UTC). Each series is expanded over the range only, within limits that no
    /// event gets past: an event beyond them ends the read with VelqCalendarTooComplex, so that
    /// an incomplete read never passes for free time. A calendar that cannot be opened or read
    /// fails the read. @p stop (may be NULL) ends it early with VelqCalendarStopped, the calls
    /// to the service under way included.
    int (*listInstances)(long long fromUtc, long long toUtc, const char *zone, struct VelqCalendarStop *stop,
                         VelqCalendarInstanceSink sink, void *context, char **error);

    /// Gives back a text the module allocated.
    void (*freeText)(char *text);

    /// A stop handle for one read; given back through freeStop once the read has ended.
    struct VelqCalendarStop *(*newStop)(void);
    /// Stops the read of @p stop; any thread may call it, at any time before freeStop.
    void (*stop)(struct VelqCalendarStop *stop);
    void (*freeStop)(struct VelqCalendarStop *stop);
};

/// The module's one exported function: returns its table of functions.
typedef const struct VelqCalendarApi *(*VelqCalendarApiEntry)(void);

} // extern "C"

#define VELQ_CALENDAR_API_ENTRY "velq_calendar_api"
#define VELQ_CALENDAR_API_VERSION 2
