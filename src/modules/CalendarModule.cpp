// SPDX-License-Identifier: MIT
// The calendar module: the desktop's calendar service (Evolution Data Server, libecal) behind
// the plain-C table of platform/core/CalendarModuleApi.h. The program opens it the first time
// it touches a calendar.
#include "platform/core/CalendarModuleApi.h"

#include <libecal/libecal.h>

#include <cstdlib>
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

GRef<ECalClient> connect(ESource *source, GError **error)
{
    // Not waiting for the backend to report itself online: that report arrives through a main
    // loop this thread does not run, so any wait would always last its whole time. A local
    // calendar answers at once; a network one that is offline fails its calls instead.
    EClient *client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, -1, nullptr, error);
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

/// An occurrence as the client library expands it, before it is handed on.
struct Occurrence
{
    VelqCalendarInstance instance;
    std::string uid;
    long long recurrenceId = 0; ///< the occurrence's RECURRENCE-ID (UTC seconds); 0 for a single event
};

struct InstanceWalk
{
    ICalTimezone *dateZone;
    long long fromUtc;
    long long toUtc;
    std::vector<Occurrence> found;
};

// The local calendar's own time index reads a time whose TZID is a plain zone name
// ("Europe/Berlin") as UTC, so it may place such an event up to a zone's offset away from where
// the event really is, and a range query would miss it. The service is asked for a range wider
// by more than any offset, and each occurrence, whose times the client library reads right, is
// kept only when it overlaps the range asked for.
constexpr long long kIndexSlackSeconds = 26 * 3600;

long long secondsOf(ICalTime *time, ICalTimezone *dateZone)
{
    ICalTimezone *zone = i_cal_time_is_date(time) ? dateZone : i_cal_time_get_timezone(time);
    return static_cast<long long>(i_cal_time_as_timet_with_zone(time, zone ? zone : dateZone));
}

/// The flags of @p event that decide whether it takes up time.
void readFlags(ICalComponent *event, VelqCalendarInstance &instance)
{
    instance.transparent = 0;
    if (ICalProperty *transp = i_cal_component_get_first_property(event, I_CAL_TRANSP_PROPERTY)) {
        const ICalPropertyTransp value = i_cal_property_get_transp(transp);
        instance.transparent = value == I_CAL_TRANSP_TRANSPARENT || value == I_CAL_TRANSP_TRANSPARENTNOCONFLICT;
        g_object_unref(transp);
    }
    instance.cancelled = i_cal_component_get_status(event) == I_CAL_STATUS_CANCELLED;
}

long long recurrenceIdOf(ICalComponent *event, ICalTimezone *dateZone)
{
    if (ICalProperty *rid = i_cal_component_get_first_property(event, I_CAL_RECURRENCEID_PROPERTY)) {
        g_object_unref(rid);
        GRef<ICalTime> time(i_cal_component_get_recurrenceid(event));
        return time ? secondsOf(time.get(), dateZone) : 0;
    }
    return 0;
}

gboolean takeInstance(ICalComponent *event, ICalTime *start, ICalTime *end, gpointer data, GCancellable *,
                      GError **)
{
    auto *walk = static_cast<InstanceWalk *>(data);
    VelqCalendarInstance instance{};
    instance.allDay = i_cal_time_is_date(start) ? 1 : 0;
    instance.startUtc = secondsOf(start, walk->dateZone);
    instance.endUtc = secondsOf(end, walk->dateZone);
    readFlags(event, instance);
    const bool overlaps = instance.endUtc > instance.startUtc
                              ? instance.startUtc < walk->toUtc && instance.endUtc > walk->fromUtc
                              : instance.startUtc >= walk->fromUtc && instance.startUtc < walk->toUtc;
    if (!overlaps)
        return TRUE;
    const char *uid = i_cal_component_get_uid(event);
    walk->found.push_back({instance, uid ? uid : "", recurrenceIdOf(event, walk->dateZone)});
    return TRUE;
}

/// Gives the occurrences of a series that were changed on their own (a detached instance, such
/// as one occurrence cancelled) their own flags: the expansion hands each occurrence over with
/// the series' flags.
void applyChangedOccurrences(ECalClient *client, std::vector<Occurrence> &found, ICalTimezone *dateZone)
{
    std::map<std::string, std::map<long long, VelqCalendarInstance>> changed;
    for (const Occurrence &o : found) {
        if (o.recurrenceId == 0 || changed.count(o.uid))
            continue;
        auto &byId = changed[o.uid];
        GSList *components = nullptr;
        GError *rawError = nullptr;
        if (!e_cal_client_get_objects_for_uid_sync(client, o.uid.c_str(), &components, nullptr, &rawError)) {
            ErrorPtr error(rawError);
            continue;
        }
        for (GSList *item = components; item; item = item->next) {
            ICalComponent *event = e_cal_component_get_icalcomponent(E_CAL_COMPONENT(item->data));
            const long long rid = recurrenceIdOf(event, dateZone);
            if (rid == 0)
                continue;
            VelqCalendarInstance flags{};
            readFlags(event, flags);
            byId[rid] = flags;
        }
        e_util_free_nullable_object_slist(components);
    }
    for (Occurrence &o : found) {
        const auto series = changed.find(o.uid);
        if (series == changed.end())
            continue;
        const auto own = series->second.find(o.recurrenceId);
        if (own == series->second.end())
            continue;
        o.instance.transparent = own->second.transparent;
        o.instance.cancelled = own->second.cancelled;
    }
}

int listInstances(long long fromUtc, long long toUtc, const char *zoneName, VelqCalendarInstanceSink sink,
                  void *context, char **error)
{
    GError *rawError = nullptr;
    ESourceRegistry *reg = registry(&rawError);
    ErrorPtr registryError(rawError);
    if (!reg)
        return fail(error, "The calendar service cannot be reached", registryError.get());
    InstanceWalk walk{zoneNamed(zoneName), fromUtc, toUtc, {}};
    for (const auto &source : enabledCalendars(reg)) {
        rawError = nullptr;
        GRef<ECalClient> client = connect(source.get(), &rawError);
        ErrorPtr connectError(rawError);
        // A calendar that cannot be opened (a network calendar offline) has no busy time to give.
        if (!client)
            continue;
        e_cal_client_set_default_timezone(client.get(), walk.dateZone);
        e_cal_client_generate_instances_sync(client.get(), time_t(fromUtc - kIndexSlackSeconds),
                                             time_t(toUtc + kIndexSlackSeconds), nullptr, takeInstance, &walk);
        applyChangedOccurrences(client.get(), walk.found, walk.dateZone);
        for (const Occurrence &o : walk.found) {
            if (!sink(context, &o.instance))
                return VelqCalendarDone;
        }
        walk.found.clear();
    }
    return VelqCalendarDone;
}

void freeText(char *text)
{
    std::free(text);
}

const VelqCalendarApi kApi{VELQ_CALENDAR_API_VERSION, upsertEvent, cancelEvent, listInstances, freeText};

} // namespace

extern "C" __attribute__((visibility("default"))) const VelqCalendarApi *velq_calendar_api(void)
{
    return &kApi;
}
