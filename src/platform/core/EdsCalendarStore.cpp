// SPDX-License-Identifier: MIT
#include "platform/core/EdsCalendarStore.h"

#include "Utilities/LocalCalendar.h"
#include "platform/core/CalendarModuleApi.h"
#include "platform/core/SharedLibrary.h"

#include <QCoroFuture>
#include <QFuture>
#include <QLibrary>
#include <QPromise>

#include <memory>
#include <mutex>

namespace {

/// The module's table, or why it could not be had (empty when it could).
struct Module
{
    const VelqCalendarApi *api = nullptr;
    QString error;
};

const Module &module()
{
    static const Module loaded = [] {
        Module m;
        static QLibrary file(SharedLibrary::modulePath(QStringLiteral("calendar")));
        if (!file.load()) {
            m.error = QStringLiteral("The calendar module could not be loaded: %1").arg(file.errorString());
            return m;
        }
        const auto entry = reinterpret_cast<VelqCalendarApiEntry>(file.resolve(VELQ_CALENDAR_API_ENTRY));
        const VelqCalendarApi *api = entry ? entry() : nullptr;
        if (!api || api->version != VELQ_CALENDAR_API_VERSION) {
            m.error = QStringLiteral("The calendar module at %1 does not match this program").arg(file.fileName());
            return m;
        }
        m.api = api;
        return m;
    }();
    return loaded;
}

const VelqCalendarApi &api()
{
    const Module &m = module();
    if (!m.api)
        throw CalendarStoreError(CalendarStoreError::Kind::Failed, m.error);
    return *m.api;
}

/// Takes over a text the module allocated.
QString takeText(const VelqCalendarApi &calendar, char *text)
{
    const QString value = text ? QString::fromUtf8(text) : QString();
    if (text)
        calendar.freeText(text);
    return value;
}

[[noreturn]] void throwOutcome(const VelqCalendarApi &calendar, int outcome, char *error)
{
    const QString text = takeText(calendar, error);
    if (outcome == VelqCalendarNoDefaultCalendar)
        throw CalendarStoreError(CalendarStoreError::Kind::NoDefaultCalendar, QStringLiteral("No writable default calendar found."));
    throw CalendarStoreError(CalendarStoreError::Kind::Failed,
                             text.isEmpty() ? QStringLiteral("The calendar service failed.") : text);
}

/// Runs @p work on @p pool; the future gives its result or rethrows what it threw.
template<typename T, typename Work>
QFuture<T> runOn(QThreadPool &pool, Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

QDateTime fromSeconds(long long seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

int collect(void *context, const VelqCalendarInstance *instance)
{
    auto *list = static_cast<QList<CalendarOccurrence> *>(context);
    list->append(CalendarOccurrence{fromSeconds(instance->startUtc), fromSeconds(instance->endUtc), instance->allDay != 0,
                                    instance->transparent != 0, instance->cancelled != 0});
    return 1;
}

} // namespace

EdsCalendarStore::EdsCalendarStore(std::function<QTimeZone()> zoneProvider)
    : m_zoneProvider(zoneProvider ? std::move(zoneProvider) : std::function<QTimeZone()>(LocalCalendar::userTimeZone))
{
    // Two calls may wait on the bus side by side; more would only queue in the service.
    m_pool.setMaxThreadCount(2);
}

EdsCalendarStore::~EdsCalendarStore()
{
    m_pool.waitForDone();
}

QByteArray EdsCalendarStore::zoneName(const QTimeZone &zone)
{
    if (!zone.isValid() || zone == QTimeZone::utc() || zone.id() == "UTC")
        return {};
    return zone.id();
}

QCoro::Task<CalendarSaveResult> EdsCalendarStore::saveEvent(CalendarEventDraft draft)
{
    const QByteArray zone = zoneName(m_zoneProvider());
    QFuture<CalendarSaveResult> future = runOn<CalendarSaveResult>(m_pool, [draft, zone] {
        const VelqCalendarApi &calendar = api();
        const QByteArray uid = draft.uid.value_or(QString()).toUtf8();
        const QByteArray title = draft.title.toUtf8();
        const QByteArray notes = draft.notes.toUtf8();
        const QByteArray location = draft.location.toUtf8();
        VelqCalendarEventFields fields{uid.isEmpty() ? nullptr : uid.constData(),
                                       title.constData(),
                                       notes.constData(),
                                       location.constData(),
                                       draft.start.toSecsSinceEpoch(),
                                       draft.end.toSecsSinceEpoch(),
                                       zone.isEmpty() ? nullptr : zone.constData()};
        char *savedUid = nullptr;
        char *error = nullptr;
        int updated = 0;
        const int outcome = calendar.upsertEvent(&fields, &savedUid, &updated, &error);
        if (outcome != VelqCalendarDone) {
            takeText(calendar, savedUid);
            throwOutcome(calendar, outcome, error);
        }
        takeText(calendar, error);
        return CalendarSaveResult{takeText(calendar, savedUid), updated != 0};
    });
    CalendarSaveResult result = co_await future;
    co_return result;
}

QCoro::Task<bool> EdsCalendarStore::cancelEvent(QString uid)
{
    QFuture<bool> future = runOn<bool>(m_pool, [uid] {
        const VelqCalendarApi &calendar = api();
        char *error = nullptr;
        const int outcome = calendar.cancelEvent(uid.toUtf8().constData(), &error);
        if (outcome == VelqCalendarNotFound) {
            takeText(calendar, error);
            return false;
        }
        if (outcome != VelqCalendarDone)
            throwOutcome(calendar, outcome, error);
        takeText(calendar, error);
        return true;
    });
    const bool found = co_await future;
    co_return found;
}

QCoro::Task<QList<CalendarOccurrence>> EdsCalendarStore::occurrences(QDateTime from, QDateTime to)
{
    const QByteArray zone = zoneName(m_zoneProvider());
    QFuture<QList<CalendarOccurrence>> future = runOn<QList<CalendarOccurrence>>(m_pool, [from, to, zone] {
        const VelqCalendarApi &calendar = api();
        QList<CalendarOccurrence> found;
        char *error = nullptr;
        const int outcome = calendar.listInstances(from.toSecsSinceEpoch(), to.toSecsSinceEpoch(),
                                                   zone.isEmpty() ? nullptr : zone.constData(), collect, &found, &error);
        if (outcome != VelqCalendarDone)
            throwOutcome(calendar, outcome, error);
        takeText(calendar, error);
        return found;
    });
    QList<CalendarOccurrence> found = co_await future;
    co_return found;
}
