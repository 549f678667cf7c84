// SPDX-License-Identifier: MIT
// The calendar module: the desktop's calendar service (Evolution Data Server, libecal) behind
// the plain-C table of platform/core/CalendarModuleApi.h. The program opens it the first time
// it touches a calendar.
#include "platform/core/CalendarModuleApi.h"

#include "modules/CalendarRecurrence.h"

#include <libecal/libecal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct GObjectUnref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template<typename T>
using GRef = std::unique_ptr<T, GObjectUnref>;

struct ErrorFree
{
    void operator()(GError *error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

char *copyText(const std::string &text)
{
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

int fail(char **error, const std::string &what, const GError *cause)
{
    if (error)
        *error = copyText(cause && cause->message ? what + ": " + cause->message : what);
    return VelqCalendarFailed;
}

// The source registry lives for the rest of the process: it keeps itself current through the
// service's signals on a thread of its own, and making one costs a round of bus calls.
ESourceRegistry *registry(GError **error)
{
    static std::mutex lock;
    static ESourceRegistry *shared = nullptr;
    const std::lock_guard guard(lock);
    if (!shared)
        shared = e_source_registry_new_sync(nullptr, error);
    return shared;
}

GRef<ECalClient> connect(ESource *source, GError **error, GCancellable *cancellable = nullptr)
{
    // Not waiting for the backend to report itself online: that report arrives through a main
    // loop this thread does not run, so any wait would always last its whole time. A local
    // calendar answers at once; a network one that is offline fails its calls instead.
    EClient *client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, -1, cancellable, error);
    return GRef<ECalClient>(client ? E_CAL_CLIENT(client) : nullptr);
}

/// Every enabled calendar, the default one first.
std::vector<GRef<ESource>> enabledCalendars(ESourceRegistry *reg)
{
    std::vector<GRef<ESource>> sources;
    GRef<ESource> preferred(e_source_registry_ref_default_calendar(reg));
    GList *list = e_source_registry_list_enabled(reg, E_SOURCE_EXTENSION_CALENDAR);
    if (preferred) {
        for (GList *item = list; item; item = item->next) {
            if (e_source_equal(E_SOURCE(item->data), preferred.get())) {
                sources.emplace_back(E_SOURCE(g_object_ref(item->data)));
                break;
            }
        }
    }
    for (GList *item = list; item; item = item->next) {
        if (!preferred || !e_source_equal(E_SOURCE(item->data), preferred.get()))
            sources.emplace_back(E_SOURCE(g_object_ref(item->data)));
    }
    g_list_free_full(list, g_object_unref);
    return sources;
}

/// The zone the written times carry: the library's definition of @p name under the plain name
/// itself ("Europe/Berlin", which every calendar reader knows, rather than the library's own
/// prefixed identifier), or UTC for a name it does not know. Made once per name and kept.
ICalTimezone *zoneNamed(const char *name)
{
    if (!name || !*name)
        return i_cal_timezone_get_utc_timezone();
    static std::mutex lock;
    static std::map<std::string, ICalTimezone *> zones;
    const std::lock_guard guard(lock);
    const auto known = zones.find(name);
    if (known != zones.end())
        return known->second;
    ICalTimezone *zone = i_cal_timezone_get_utc_timezone();
    if (ICalTimezone *builtin = i_cal_timezone_get_builtin_timezone(name)) {
        if (ICalComponent *definition = i_cal_timezone_get_component(builtin)) {
            ICalComponent *renamed = i_cal_component_clone(definition);
            g_object_unref(definition);
            while (ICalProperty *tzid = i_cal_component_get_first_property(renamed, I_CAL_TZID_PROPERTY)) {
                i_cal_component_remove_property(renamed, tzid);
                g_object_unref(tzid);
            }
            i_cal_component_take_property(renamed, i_cal_property_new_tzid(name));
            ICalTimezone *own = i_cal_timezone_new();
            if (i_cal_timezone_set_component(own, renamed))
                zone = own;
            else
                g_object_unref(own);
            g_object_unref(renamed);
        }
    }
    zones.emplace(name, zone);
    return zone;
}

ICalTime *timeIn(long long utcSeconds, ICalTimezone *zone)
{
    ICalTime *time = i_cal_time_new_from_timet_with_zone(time_t(utcSeconds), FALSE, zone);
    i_cal_time_set_timezone(time, zone);
    return time;
}

void removeAll(ICalComponent *event, ICalPropertyKind kind)
{
    while (ICalProperty *old = i_cal_component_get_first_property(event, kind)) {
        i_cal_component_remove_property(event, old);
        g_object_unref(old);
    }
}

/// Sets a text property, or removes it when @p text is empty (iCalendar has no empty texts).
void setText(ICalComponent *event, ICalPropertyKind kind, const char *text)
{
    removeAll(event, kind);
    if (!text || !*text)
        return;
    ICalProperty *property = kind == I_CAL_SUMMARY_PROPERTY       ? i_cal_property_new_summary(text)
                             : kind == I_CAL_DESCRIPTION_PROPERTY ? i_cal_property_new_description(text)
                                                                  : i_cal_property_new_location(text);
    i_cal_component_take_property(event, property);
}

/// Sets DTSTART or DTEND to @p time, with a TZID parameter naming its zone unless it is UTC.
void setTimeProperty(ICalComponent *event, ICalPropertyKind kind, ICalTime *time, ICalTimezone *zone)
{
    removeAll(event, kind);
    ICalProperty *property = kind == I_CAL_DTSTART_PROPERTY ? i_cal_property_new_dtstart(time)
                                                            : i_cal_property_new_dtend(time);
    if (zone != i_cal_timezone_get_utc_timezone()) {
        ICalParameter *tzid = i_cal_parameter_new_tzid(i_cal_timezone_get_tzid(zone));
        i_cal_property_take_parameter(property, tzid);
    }
    i_cal_component_take_property(event, property);
}

void setFields(ICalComponent *event, const VelqCalendarEventFields &fields, ICalTimezone *zone)
{
    setText(event, I_CAL_SUMMARY_PROPERTY, fields.summary);
    setText(event, I_CAL_DESCRIPTION_PROPERTY, fields.description);
    setText(event, I_CAL_LOCATION_PROPERTY, fields.location);
    // An end given as a DURATION would contradict the new end.
    removeAll(event, I_CAL_DURATION_PROPERTY);
    GRef<ICalTime> start(timeIn(fields.startUtc, zone));
    GRef<ICalTime> end(timeIn(fields.endUtc, zone));
    setTimeProperty(event, I_CAL_DTSTART_PROPERTY, start.get(), zone);
    setTimeProperty(event, I_CAL_DTEND_PROPERTY, end.get(), zone);
    // A saved interview takes place: an event cancelled before (the interview was called off,
    // then rescheduled) is confirmed again, and busy again.
    i_cal_component_set_status(event, I_CAL_STATUS_CONFIRMED);
    GRef<ICalTime> now(i_cal_time_new_current_with_zone(i_cal_timezone_get_utc_timezone()));
    i_cal_component_set_dtstamp(event, now.get());
}

/// The calendar among the enabled ones that holds @p uid, with the event.
struct Found
{
    GRef<ECalClient> client;
    GRef<ICalComponent> event;
};

/// @return 0 with @p found filled, VelqCalendarNotFound, or VelqCalendarFailed when the
/// registry itself cannot be reached. A calendar that cannot be opened is passed over: the
/// event may well be in another one.
int findEvent(ESourceRegistry *reg, const char *uid, Found &found)
{
    for (const auto &source : enabledCalendars(reg)) {
        GError *rawError = nullptr;
        GRef<ECalClient> client = connect(source.get(), &rawError);
        ErrorPtr connectError(rawError);
        if (!client)
            continue;
        ICalComponent *event = nullptr;
        rawError = nullptr;
        if (e_cal_client_get_object_sync(client.get(), uid, nullptr, &event, nullptr, &rawError) && event) {
            found.client = std::move(client);
            found.event.reset(event);
            return VelqCalendarDone;
        }
        ErrorPtr lookupError(rawError);
    }
    return VelqCalendarNotFound;
}

int upsertEvent(const VelqCalendarEventFields *fields, char **uid, int *updated, char **error)
{
    GError *rawError = nullptr;
    ESourceRegistry *reg = registry(&rawError);
    ErrorPtr registryError(rawError);
    if (!reg)
        return fail(error, "The calendar service cannot be reached", registryError.get());
    ICalTimezone *zone = zoneNamed(fields->zone);

    Found found;
    if (fields->uid && *fields->uid && findEvent(reg, fields->uid, found) == VelqCalendarDone) {
        rawError = nullptr;
        if (zone != i_cal_timezone_get_utc_timezone()
            && !e_cal_client_add_timezone_sync(found.client.get(), zone, nullptr, &rawError)) {
            ErrorPtr zoneError(rawError);
            return fail(error, "The calendar refused the event's time zone", zoneError.get());
        }
        setFields(found.event.get(), *fields, zone);
        rawError = nullptr;
        if (!e_cal_client_modify_object_sync(found.client.get(), found.event.get(), E_CAL_OBJ_MOD_THIS,
                                             E_CAL_OPERATION_FLAG_NONE, nullptr, &rawError)) {
            ErrorPtr saveError(rawError);
            return fail(error, "The calendar refused the event", saveError.get());
        }
        *uid = copyText(i_cal_component_get_uid(found.event.get()) ? i_cal_component_get_uid(found.event.get()) : "");
        *updated = 1;
        return VelqCalendarDone;
    }

    GRef<ESource> source(e_source_registry_ref_default_calendar(reg));
    if (!source || !e_source_get_enabled(source.get()))
        return VelqCalendarNoDefaultCalendar;
    rawError = nullptr;
    GRef<ECalClient> client = connect(source.get(), &rawError);
    ErrorPtr connectError(rawError);
    if (!client)
        return fail(error, "The default calendar cannot be opened", connectError.get());
    if (e_client_is_readonly(E_CLIENT(client.get())))
        return VelqCalendarNoDefaultCalendar;
    rawError = nullptr;
    if (zone != i_cal_timezone_get_utc_timezone() && !e_cal_client_add_timezone_sync(client.get(), zone, nullptr, &rawError)) {
        ErrorPtr zoneError(rawError);
        return fail(error, "The calendar refused the event's time zone", zoneError.get());
    }
    GRef<ICalComponent> event(i_cal_component_new_vevent());
    gchar *newUid = e_util_generate_uid();
    i_cal_component_set_uid(event.get(), newUid);
    g_free(newUid);
    setFields(event.get(), *fields, zone);
    gchar *createdUid = nullptr;
    rawError = nullptr;
    if (!e_cal_client_create_object_sync(client.get(), event.get(), E_CAL_OPERATION_FLAG_NONE, &createdUid, nullptr,
                                         &rawError)) {
        ErrorPtr saveError(rawError);
        return fail(error, "The calendar refused the event", saveError.get());
    }
    *uid = copyText(createdUid ? createdUid : i_cal_component_get_uid(event.get()));
    g_free(createdUid);
    *updated = 0;
    return VelqCalendarDone;
}

int cancelEvent(const char *uid, char **error)
{
    GError *rawError = nullptr;
    ESourceRegistry *reg = registry(&rawError);
    ErrorPtr registryError(rawError);
    if (!reg)
        return fail(error, "The calendar service cannot be reached", registryError.get());
    Found found;
    if (!uid || !*uid || findEvent(reg, uid, found) != VelqCalendarDone)
        return VelqCalendarNotFound;
    i_cal_component_set_status(found.event.get(), I_CAL_STATUS_CANCELLED);
    GRef<ICalTime> now(i_cal_time_new_current_with_zone(i_cal_timezone_get_utc_timezone()));
    i_cal_component_set_dtstamp(found.event.get(), now.get());
    rawError = nullptr;
    if (!e_cal_client_modify_object_sync(found.client.get(), found.event.get(), E_CAL_OBJ_MOD_THIS,
                                         E_CAL_OPERATION_FLAG_NONE, nullptr, &rawError)) {
        ErrorPtr saveError(rawError);
        return fail(error, "The calendar refused the change", saveError.get());
    }
    return VelqCalendarDone;
}

} // namespace

struct VelqCalendarStop
{
    GCancellable *cancellable = g_cancellable_new();
};

namespace {

// --- busy time ---------------------------------------------------------------------------

// The local calendar's own time index reads a time whose TZID is a plain zone name
// ("Europe/Berlin") as UTC, so it may place such an event up to a zone's offset away from where
// the event really is, and a range query would miss it. The service is asked for a range wider
// by more than any offset, and each occurrence is kept only when it overlaps the range asked for.
constexpr long long kIndexSlackSeconds = 26 * 3600;

/// "20260601T000000Z" for a query of the service.
std::string queryTime(long long utcSeconds)
{
    const time_t seconds = static_cast<time_t>(utcSeconds);
    struct tm parts {};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

struct FreeComponents
{
    void operator()(GSList *list) const { g_slist_free_full(list, g_object_unref); }
};
using ComponentList = std::unique_ptr<GSList, FreeComponents>;

icalcomponent *native(gpointer component)
{
    return static_cast<icalcomponent *>(i_cal_object_get_native(I_CAL_OBJECT(component)));
}

/// The events of one calendar that the service may hand over without expanding a series
/// itself: asked whether a series occurs in a range, the service walks it from its first
/// occurrence, without end for a rule that repeats every second since 1900, and locks the
/// calendar meanwhile. So single events come by range, and every series (with its changed
/// occurrences) comes whole, to be expanded here.
const char kSingleEventsQuery[] = "(and (not (has-recurrences?)) (occur-in-time-range? (make-time \"%s\") (make-time \"%s\")))";
const char kSeriesQuery[] = "(has-recurrences?)";

/// The zones of one calendar's events by TZID: the system's own zones first, then the
/// calendar's definitions when their rules are tame.
class Zones
{
public:
    Zones(ECalClient *client, GCancellable *cancellable)
        : m_client(client)
        , m_cancellable(cancellable)
    {
    }
    icaltimezone *zoneFor(const char *tzid, bool *refused)
    {
        const auto known = m_zones.find(tzid);
        if (known != m_zones.end()) {
            *refused = known->second.refused;
            return known->second.zone;
        }
        Entry entry;
        entry.zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
        if (!entry.zone)
            entry.zone = icaltimezone_get_builtin_timezone(tzid);
        if (!entry.zone) {
            ICalTimezone *own = nullptr;
            GError *rawError = nullptr;
            if (e_cal_client_get_timezone_sync(m_client, tzid, &own, m_cancellable, &rawError) && own)
                entry.zone = static_cast<icaltimezone *>(i_cal_object_get_native(I_CAL_OBJECT(own)));
            ErrorPtr error(rawError);
            // A definition whose rules libical would expand without end may not be used.
            entry.refused = entry.zone && !CalendarRecurrence::isTameZone(entry.zone);
        }
        m_zones.emplace(tzid, entry);
        *refused = entry.refused;
        return entry.zone;
    }

private:
    struct Entry
    {
        icaltimezone *zone = nullptr;
        bool refused = false;
    };
    ECalClient *m_client;
    GCancellable *m_cancellable;
    std::map<std::string, Entry> m_zones;
};

/// An occurrence found, with its event's flags.
struct FoundOccurrence
{
    CalendarRecurrence::Span span;
    VelqCalendarInstance flags;
};

int readOutcome(CalendarRecurrence::Outcome outcome, const std::string &why, char **error)
{
    if (outcome == CalendarRecurrence::Outcome::Stopped)
        return VelqCalendarStopped;
    if (error)
        *error = copyText("The busy time is incomplete: " + why);
    return VelqCalendarTooComplex;
}

/// Reads the occurrences of one calendar into @p found.
int readCalendar(ECalClient *client, CalendarRecurrence::Read &read, GCancellable *cancellable, std::vector<FoundOccurrence> &found,
                 const std::string &calendarName, char **error)
{
    Zones zones(client, cancellable);
    read.zoneFor = [&zones](const char *tzid, bool *refused) { return zones.zoneFor(tzid, refused); };

    const auto query = [&](const std::string &sexp, ComponentList &list) {
        GSList *raw = nullptr;
        GError *rawError = nullptr;
        const gboolean ok = e_cal_client_get_object_list_sync(client, sexp.c_str(), &raw, cancellable, &rawError);
        list.reset(raw);
        ErrorPtr queryError(rawError);
        if (ok)
            return int(VelqCalendarDone);
        if (g_cancellable_is_cancelled(cancellable))
            return int(VelqCalendarStopped);
        return fail(error, "The calendar \"" + calendarName + "\" cannot be read", queryError.get());
    };
    char singles[256];
    std::snprintf(singles, sizeof singles, kSingleEventsQuery, queryTime(read.from - kIndexSlackSeconds).c_str(),
                  queryTime(read.to + kIndexSlackSeconds).c_str());
    ComponentList singleEvents;
    ComponentList seriesEvents;
    if (const int outcome = query(singles, singleEvents); outcome != VelqCalendarDone)
        return outcome;
    if (const int outcome = query(kSeriesQuery, seriesEvents); outcome != VelqCalendarDone)
        return outcome;

    std::string why;
    std::vector<CalendarRecurrence::Span> spans;
    const auto expandInto = [&](icalcomponent *event, const std::vector<long long> &replaced) {
        spans.clear();
        const CalendarRecurrence::Outcome outcome = CalendarRecurrence::expand(event, replaced, read, spans, why);
        if (outcome != CalendarRecurrence::Outcome::Done)
            return outcome;
        VelqCalendarInstance flags{};
        if (icalproperty *transp = icalcomponent_get_first_property(event, ICAL_TRANSP_PROPERTY)) {
            const icalproperty_transp value = icalproperty_get_transp(transp);
            flags.transparent = value == ICAL_TRANSP_TRANSPARENT || value == ICAL_TRANSP_TRANSPARENTNOCONFLICT;
        }
        flags.cancelled = icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
        for (const CalendarRecurrence::Span &span : spans)
            found.push_back({span, flags});
        return CalendarRecurrence::Outcome::Done;
    };

    for (GSList *item = singleEvents.get(); item; item = item->next) {
        if (g_cancellable_is_cancelled(cancellable))
            return VelqCalendarStopped;
        const CalendarRecurrence::Outcome outcome = expandInto(native(item->data), {});
        if (outcome != CalendarRecurrence::Outcome::Done)
            return readOutcome(outcome, why, error);
    }
    // A series leaves out the occurrences changed on their own, which count as they are now.
    std::map<std::string, std::vector<long long>> replaced;
    for (GSList *item = seriesEvents.get(); item; item = item->next) {
        icalcomponent *event = native(item->data);
        const char *uid = icalcomponent_get_uid(event);
        if (const long long rid = CalendarRecurrence::recurrenceId(event, read); rid != 0)
            replaced[uid ? uid : ""].push_back(rid);
    }
    for (GSList *item = seriesEvents.get(); item; item = item->next) {
        if (g_cancellable_is_cancelled(cancellable))
            return VelqCalendarStopped;
        icalcomponent *event = native(item->data);
        const char *uid = icalcomponent_get_uid(event);
        const auto own = replaced.find(uid ? uid : "");
        static const std::vector<long long> none;
        const CalendarRecurrence::Outcome outcome = expandInto(event, own != replaced.end() ? own->second : none);
        if (outcome != CalendarRecurrence::Outcome::Done)
            return readOutcome(outcome, why, error);
    }
    return VelqCalendarDone;
}

int listInstances(long long fromUtc, long long toUtc, const char *zoneName, VelqCalendarStop *stop,
                  VelqCalendarInstanceSink sink, void *context, char **error)
{
    GCancellable *cancellable = stop ? stop->cancellable : nullptr;
    GError *rawError = nullptr;
    // The registry serves the rest of the process: no read's stop may cut its making short.
    ESourceRegistry *reg = registry(&rawError);
    ErrorPtr registryError(rawError);
    if (g_cancellable_is_cancelled(cancellable))
        return VelqCalendarStopped;
    if (!reg)
        return fail(error, "The calendar service cannot be reached", registryError.get());

    CalendarRecurrence::Read read;
    read.from = fromUtc;
    read.to = toUtc;
    read.dateZone = static_cast<icaltimezone *>(i_cal_object_get_native(I_CAL_OBJECT(zoneNamed(zoneName))));
    read.stopped = [cancellable] { return g_cancellable_is_cancelled(cancellable) != FALSE; };
    std::vector<FoundOccurrence> found;
    for (const auto &source : enabledCalendars(reg)) {
        const std::string name = e_source_get_display_name(source.get()) ? e_source_get_display_name(source.get()) : "";
        rawError = nullptr;
        GRef<ECalClient> client = connect(source.get(), &rawError, cancellable);
        ErrorPtr connectError(rawError);
        if (g_cancellable_is_cancelled(cancellable))
            return VelqCalendarStopped;
        // Busy time that cannot be read is unknown, not free.
        if (!client)
            return fail(error, "The calendar \"" + name + "\" cannot be opened", connectError.get());
        if (const int outcome = readCalendar(client.get(), read, cancellable, found, name, error);
            outcome != VelqCalendarDone)
            return outcome;
    }
    for (const FoundOccurrence &f : found) {
        VelqCalendarInstance instance = f.flags;
        instance.startUtc = f.span.start;
        instance.endUtc = f.span.end;
        instance.allDay = f.span.allDay ? 1 : 0;
        if (!sink(context, &instance))
            break;
    }
    return VelqCalendarDone;
}

VelqCalendarStop *newStop()
{
    return new VelqCalendarStop;
}

void stopRead(VelqCalendarStop *stop)
{
    if (stop)
        g_cancellable_cancel(stop->cancellable);
}

void freeStop(VelqCalendarStop *stop)
{
    if (!stop)
        return;
    g_object_unref(stop->cancellable);
    delete stop;
}

void freeText(char *text)
{
    std::free(text);
}

const VelqCalendarApi kApi{VELQ_CALENDAR_API_VERSION, upsertEvent, cancelEvent, listInstances, freeText, newStop, stopRead, freeStop};

} // namespace

extern "C" __attribute__((visibility("default"))) const VelqCalendarApi *velq_calendar_api(void)
{
    return &kApi;
}
