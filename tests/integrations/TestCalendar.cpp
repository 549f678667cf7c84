// SPDX-License-Identifier: MIT
// velq: no-unity
#include "TestCalendar.h"

#include "TestPaths.h"

#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <libecal/libecal.h>

namespace TestCalendar {

namespace {

ECalClient *defaultCalendar()
{
    static ECalClient *client = [] {
        GError *error = nullptr;
        ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry) {
            ADD_FAILURE() << "no source registry: " << (error ? error->message : "");
            g_clear_error(&error);
            return static_cast<ECalClient *>(nullptr);
        }
        ESource *source = e_source_registry_ref_default_calendar(registry);
        EClient *c = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, -1, nullptr, &error);
        if (!c) {
            ADD_FAILURE() << "cannot open the default calendar: " << (error ? error->message : "");
            g_clear_error(&error);
        }
        g_object_unref(source);
        return c ? E_CAL_CLIENT(c) : nullptr;
    }();
    return client;
}

} // namespace

bool available()
{
    return !qEnvironmentVariableIsEmpty("VELQ_TEST_CALENDAR_DATA_HOME");
}

QString addEvent(const QString &vevent)
{
    ECalClient *client = defaultCalendar();
    if (!client)
        return {};
    ICalComponent *component = i_cal_component_new_from_string(vevent.toUtf8().constData());
    if (!component) {
        ADD_FAILURE() << "not a VEVENT: " << qPrintable(vevent);
        return {};
    }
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

void removeAll()
{
    ECalClient *client = defaultCalendar();
    if (!client)
        return;
    GSList *objects = nullptr;
    GError *error = nullptr;
    if (!e_cal_client_get_object_list_as_comps_sync(client, "#t", &objects, nullptr, &error)) {
        ADD_FAILURE() << "cannot list the calendar: " << (error ? error->message : "");
        g_clear_error(&error);
        return;
    }
    QStringList uids;
    for (GSList *item = objects; item; item = item->next) {
        const QString uid = QString::fromUtf8(e_cal_component_get_uid(E_CAL_COMPONENT(item->data)));
        if (!uids.contains(uid))
            uids << uid;
    }
    e_util_free_nullable_object_slist(objects);
    for (const QString &uid : uids)
        removeEvent(uid);
}

QJsonObject readFile()
{
    const QString file = qEnvironmentVariable("VELQ_TEST_CALENDAR_DATA_HOME")
                         + QStringLiteral("/evolution/calendar/system/calendar.ics");
    QProcess reader;
    // The system's Python, which has python3-icalendar, whatever other Python is on the path.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {TestSupport::TestPaths::source(QStringLiteral("tests/integrations/read_calendar.py")), file});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "read_calendar.py failed: " << reader.readAllStandardError().constData();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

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
