// SPDX-License-Identifier: MIT
// velq: no-unity
#include "TestCalendar.h"

#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>

#include <gtest/gtest.h>

#include <libecal/libecal.h>

namespace TestCalendar {

namespace {

// Made at the first call and shared for the rest of the process. A failed attempt is kept too:
// later calls get null again without a second report.
ESourceRegistry *registry()
{
    static ESourceRegistry *shared = [] {
        GError *error = nullptr;
        ESourceRegistry *r = e_source_registry_new_sync(nullptr, &error);
        if (!r) {
            ADD_FAILURE() << "no source registry: " << (error ? error->message : "");
            g_clear_error(&error);
        }
        return r;
    }();
    return shared;
}

// Accepts null and reports it as "no such source", since no GError is set in that case. It does
// not take over the source, so callers release their own reference afterwards; the client returned
// belongs to the caller.
ECalClient *open(ESource *source)
{
    GError *error = nullptr;
    EClient *c = source ? e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, -1, nullptr, &error) : nullptr;
    if (!c) {
        ADD_FAILURE() << "cannot open the calendar: " << (error ? error->message : "no such source");
        g_clear_error(&error);
    }
    return c ? E_CAL_CLIENT(c) : nullptr;
}

ECalClient *defaultCalendar()
{
    static ECalClient *client = [] {
        ESourceRegistry *r = registry();
        ESource *source = r ? e_source_registry_ref_default_calendar(r) : nullptr;
        ECalClient *c = open(source);
        if (source)
            g_object_unref(source);
        return c;
    }();
    return client;
}

// An empty identifier means the default calendar. The "Team" client is opened at the first request
// for it, so tests that never name that calendar do not need it to exist.
ECalClient *calendarOf(const QString &calendarUid)
{
    if (calendarUid.isEmpty())
        return defaultCalendar();
    static ECalClient *team = [] {
        ESourceRegistry *r = registry();
        ESource *source = r ? e_source_registry_ref_source(r, kTeamCalendar) : nullptr;
        ECalClient *c = open(source);
        if (source)
            g_object_unref(source);
        return c;
    }();
    // The cached client can serve one calendar alone, so another identifier fails the test here
    // instead of passing unnoticed.
    EXPECT_EQ(calendarUid, QLatin1String(kTeamCalendar));
    return team;
}

} // namespace

// Looks at the environment and does not contact the service. The same variable leads to the
// calendar's file below, so without it no path could be built.
bool available()
{
    return !qEnvironmentVariableIsEmpty("VELQ_TEST_CALENDAR_DATA_HOME");
}

// Returns the UID under which the calendar stored the event, or an empty string after a failure,
// which is also reported to the running test.
QString addEvent(const QString &vevent, const QString &calendarUid)
{
    ECalClient *client = calendarOf(calendarUid);
    if (!client)
        return {};
    ICalComponent *component = i_cal_component_new_from_string(vevent.toUtf8().constData());
    if (!component) {
        ADD_FAILURE() << "not a VEVENT: " << qPrintable(vevent);
        return {};
    }
    // The library allocates this string and the caller frees it. It stays null when the event is
    // refused; QString::fromUtf8() turns that into an empty result and g_free() accepts null.
    gchar *uid = nullptr;
    GError *error = nullptr;
    if (!e_cal_client_create_object_sync(client, component, E_CAL_OPERATION_FLAG_NONE, &uid, nullptr, &error)) {
        ADD_FAILURE() << "the calendar refused the event: " << (error ? error->message : "");
        g_clear_error(&error);
    }
    g_object_unref(component);
    const QString result = QString::fromUtf8(uid);
    g_free(uid);
    return result;
}

void addZone(const QString &vtimezone)
{
    ECalClient *client = defaultCalendar();
    ICalComponent *definition = i_cal_component_new_from_string(vtimezone.toUtf8().constData());
    if (!client || !definition) {
        ADD_FAILURE() << "no calendar, or not a VTIMEZONE: " << qPrintable(vtimezone);
        return;
    }
    // The client call takes a zone object, not bare iCalendar text, so the parsed definition is
    // wrapped in one first.
    ICalTimezone *zone = i_cal_timezone_new();
    i_cal_timezone_set_component(zone, definition);
    GError *error = nullptr;
    if (!e_cal_client_add_timezone_sync(client, zone, nullptr, &error)) {
        ADD_FAILURE() << "the calendar refused the zone: " << (error ? error->message : "");
        g_clear_error(&error);
    }
    g_object_unref(zone);
    g_object_unref(definition);
}

// Asks the service instead of reading a file, which makes it usable for calendars that readFile()
// does not cover.
bool holds(const QString &calendarUid, const QString &uid)
{
    ECalClient *client = calendarOf(calendarUid);
    if (!client)
        return false;
    ICalComponent *event = nullptr;
    GError *error = nullptr;
    const bool found = e_cal_client_get_object_sync(client, uid.toUtf8().constData(), nullptr, &event, nullptr, &error);
    // Dropped without a report: not finding the event is a valid answer here and must not fail the
    // test.
    g_clear_error(&error);
    if (event)
        g_object_unref(event);
    return found;
}

// With E_CAL_OBJ_MOD_THIS the change applies to the single occurrence that the text names by its
// RECURRENCE-ID; the rest of the series keeps its times.
void changeOccurrence(const QString &vevent)
{
    ECalClient *client = defaultCalendar();
    if (!client)
        return;
    ICalComponent *component = i_cal_component_new_from_string(vevent.toUtf8().constData());
    if (!component) {
        ADD_FAILURE() << "not a VEVENT: " << qPrintable(vevent);
        return;
    }
    GError *error = nullptr;
    if (!e_cal_client_modify_object_sync(client, component, E_CAL_OBJ_MOD_THIS, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                         &error)) {
        ADD_FAILURE() << "the calendar refused the change: " << (error ? error->message : "");
        g_clear_error(&error);
    }
    g_object_unref(component);
}

// Works on the default calendar. No recurrence is named and E_CAL_OBJ_MOD_ALL is given, so a
// repeating event goes with all its occurrences. A UID that cannot be removed fails the test.
void removeEvent(const QString &uid)
{
    ECalClient *client = defaultCalendar();
    if (!client)
        return;
    GError *error = nullptr;
    if (!e_cal_client_remove_object_sync(client, uid.toUtf8().constData(), nullptr, E_CAL_OBJ_MOD_ALL,
                                         E_CAL_OPERATION_FLAG_NONE, nullptr, &error)) {
        ADD_FAILURE() << "cannot remove " << qPrintable(uid) << ": " << (error ? error->message : "");
        g_clear_error(&error);
    }
}

// Empties the default calendar and leaves "Team" alone. It first collects the identifiers and then
// removes them one by one, so the list is not walked while the calendar changes.
void removeAll()
{
    ECalClient *client = defaultCalendar();
    if (!client)
        return;
    GSList *objects = nullptr;
    GError *error = nullptr;
    // "#t" is the query language's "true" and so matches every object.
    if (!e_cal_client_get_object_list_as_comps_sync(client, "#t", &objects, nullptr, &error)) {
        ADD_FAILURE() << "cannot list the calendar: " << (error ? error->message : "");
        g_clear_error(&error);
        return;
    }
    QStringList uids;
    for (GSList *item = objects; item; item = item->next) {
        const QString uid = QString::fromUtf8(e_cal_component_get_uid(E_CAL_COMPONENT(item->data)));
        // A series with one changed occurrence is listed as two components sharing one UID. The
        // first removal takes both, so a second one for the same UID would fail the test.
        if (!uids.contains(uid))
            uids << uid;
    }
    // Can be freed before the removals because the identifiers were copied into QStrings.
    e_util_free_nullable_object_slist(objects);
    for (const QString &uid : uids)
        removeEvent(uid);
}

// Puts the content at the path readFile() reads from, replacing an existing file. The assertions
// return from this function alone, so a caller that must stop as well has to check for the failure
// itself.
void writeFileBeforeTheServiceStarts(const QByteArray &ics)
{
    const QString folder = qEnvironmentVariable("VELQ_TEST_CALENDAR_DATA_HOME") + QStringLiteral("/evolution/calendar/system");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/calendar.ics"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(ics), ics.size());
}

namespace {

// Resolves the TZIDs met during expansion from libical's own zone table. A zone added to the
// calendar with addZone() is not consulted.
ICalTimezone *builtinZone(const gchar *tzid, gpointer, GCancellable *, GError **)
{
    return i_cal_timezone_get_builtin_timezone(tzid);
}

// Carries the window and the results through the library's untyped user pointer.
struct Collected
{
    ICalTimezone *zone;
    qint64 from;
    qint64 to;
    QList<Occurrence> found;
};

gboolean collect(ICalComponent *, ICalTime *start, ICalTime *end, gpointer data, GCancellable *, GError **)
{
    auto *c = static_cast<Collected *>(data);
    const auto seconds = [c](ICalTime *t) {
        // A whole-day date has no zone and a floating time yields null here; both are then read in
        // the fallback zone. A time with a zone keeps its own.
        ICalTimezone *own = i_cal_time_is_date(t) ? nullptr : i_cal_time_get_timezone(t);
        return qint64(i_cal_time_as_timet_with_zone(t, own ? own : c->zone));
    };
    const Occurrence o{seconds(start), seconds(end)};
    // Touching the window is not enough: with a window starting at 11:00, an occurrence from 10:00
    // to 11:00 is left out, while one ending at 11:01 is kept.
    if (o.start < c->to && o.end > c->from)
        c->found.append(o);
    // TRUE asks the library to go on to the next occurrence; FALSE would end the expansion early.
    return TRUE;
}

} // namespace

// Expands an event with the calendar library itself, without storing it in a calendar, and returns
// the occurrences overlapping the window. The bounds are seconds since the epoch; the zone applies
// to times that carry none.
QList<Occurrence> libraryOccurrences(const QString &vevent, qint64 from, qint64 to, const char *zone)
{
    Collected collected{i_cal_timezone_get_builtin_timezone(zone), from, to, {}};
    ICalComponent *event = i_cal_component_new_from_string(vevent.toUtf8().constData());
    ICalTimezone *utc = i_cal_timezone_get_utc_timezone();
    ICalTime *start = i_cal_time_new_from_timet_with_zone(time_t(from), 0, utc);
    ICalTime *end = i_cal_time_new_from_timet_with_zone(time_t(to), 0, utc);
    GError *error = nullptr;
    // A text that cannot be parsed skips the expansion and takes the same failure path, with an
    // empty message since no GError is set.
    if (!event || !e_cal_recur_generate_instances_sync(event, start, end, collect, &collected, builtinZone, nullptr,
                                                       collected.zone, nullptr, &error))
        ADD_FAILURE() << "the library did not expand " << qPrintable(vevent) << ": " << (error ? error->message : "");
    g_clear_error(&error);
    g_object_unref(start);
    g_object_unref(end);
    if (event)
        g_object_unref(event);
    // Sorted by start, so a caller can compare lists without depending on the order in which the
    // library reports.
    std::sort(collected.found.begin(), collected.found.end(),
              [](const Occurrence &a, const Occurrence &b) { return a.start < b.start; });
    return collected.found;
}

// Starts a separate Python process per call and returns its JSON output. Reading with a different
// iCalendar implementation keeps a mistake shared by writer and reader from hiding.
QJsonObject readFile()
{
    const QString file = qEnvironmentVariable("VELQ_TEST_CALENDAR_DATA_HOME")
                         + QStringLiteral("/evolution/calendar/system/calendar.ics");
    QProcess reader;
    // The system's Python, which has python3-icalendar, whatever other Python is on the path.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {TestSupport::TestPaths::source(QStringLiteral("tests/integrations/read_calendar.py")), file});
    // The wait also fails when the interpreter cannot be started. The result is then an empty
    // object, in which lookups such as "events" yield empty lists.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "read_calendar.py failed: " << reader.readAllStandardError().constData();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// Reads the file afresh at each call, so an object obtained before a save does not show that save.
// An empty object means that no event has this UID; if several share it, the first is returned.
QJsonObject eventInFile(const QString &uid)
{
    const QJsonArray events = readFile().value(QStringLiteral("events")).toArray();
    for (const auto &event : events) {
        if (event.toObject().value(QStringLiteral("uid")).toString() == uid)
            return event.toObject();
    }
    return {};
}

} // namespace TestCalendar
