// SPDX-License-Identifier: MIT
#include "platform/core/EdsCalendarStore.h"

#include "Utilities/LocalCalendar.h"
#include "Utilities/Sleeper.h"
#include "Utilities/TimeLimit.h"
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
    if (outcome == VelqCalendarTooComplex)
        throw CalendarStoreError(CalendarStoreError::Kind::Incomplete, text);
    if (outcome == VelqCalendarStopped)
        throw CalendarStoreError(CalendarStoreError::Kind::Failed, QStringLiteral("The calendar read was stopped."));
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

/// One read of occurrences, which the waiting side, the time limit or the store's end may stop
/// while the module works on it.
struct EdsCalendarStore::Read
{
    std::mutex lock;
    bool stopped = false;
    const VelqCalendarApi *api = nullptr;
    VelqCalendarStop *handle = nullptr;

    void stop()
    {
        const std::lock_guard guard(lock);
        stopped = true;
        if (handle)
            api->stop(handle);
    }
    /// On the worker, before the read: its stop handle, stopped at once when the read was.
    VelqCalendarStop *begin(const VelqCalendarApi &calendar)
    {
        const std::lock_guard guard(lock);
        api = &calendar;
        handle = calendar.newStop();
        if (stopped)
            calendar.stop(handle);
        return handle;
    }
    void end()
    {
        const std::lock_guard guard(lock);
        api->freeStop(handle);
        handle = nullptr;
    }
};

EdsCalendarStore::EdsCalendarStore(std::function<QTimeZone()> zoneProvider, Sleeper *sleeper)
    : m_zoneProvider(zoneProvider ? std::move(zoneProvider) : std::function<QTimeZone()>(LocalCalendar::userTimeZone))
    , m_sleeper(sleeper ? sleeper : &Sleeper::system())
{
    // Two calls may wait on the bus side by side; more would only queue in the service.
    m_pool.setMaxThreadCount(2);
}

EdsCalendarStore::~EdsCalendarStore()
{
    // Quitting never waits for a read: each stops within a step of its walk, and a call to the
    // service under way returns at once.
    {
        const std::lock_guard guard(m_readsLock);
        for (const std::weak_ptr<Read> &weak : m_reads) {
            if (const std::shared_ptr<Read> pending = weak.lock())
                pending->stop();
        }
    }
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
    auto pending = std::make_shared<Read>();
    {
        const std::lock_guard guard(m_readsLock);
        std::erase_if(m_reads, [](const std::weak_ptr<Read> &weak) { return weak.expired(); });
        m_reads.push_back(pending);
    }
    QThreadPool *pool = &m_pool;
    std::function<QCoro::Task<QList<CalendarOccurrence>>(CancelToken)> operation =
        [pool, pending, from, to, zone](CancelToken token) { return read(pool, pending, from, to, zone, std::move(token)); };
    QList<CalendarOccurrence> found;
    try {
        found = co_await TimeLimit::withTimeout<QList<CalendarOccurrence>>(
            std::chrono::duration_cast<std::chrono::milliseconds>(kReadLimit), QStringLiteral("Calendar"), m_sleeper,
            std::move(operation));
    } catch (const AsyncTimeoutError &) {
        throw CalendarStoreError(CalendarStoreError::Kind::TimedOut,
                                 QStringLiteral("The calendar service did not answer within %1 seconds.")
                                     .arg(QString::number(kReadLimit.count())));
    }
    co_return found;
}

QCoro::Task<QList<CalendarOccurrence>> EdsCalendarStore::read(QThreadPool *pool, std::shared_ptr<Read> pending,
                                                              QDateTime from, QDateTime to, QByteArray zone,
                                                              CancelToken token)
{
    // The time limit that passes stops the read (its late result is nobody's).
    token.onCancel(token.notifier(), [pending] { pending->stop(); });
    QFuture<QList<CalendarOccurrence>> future = runOn<QList<CalendarOccurrence>>(*pool, [pending, from, to, zone] {
        const VelqCalendarApi &calendar = api();
        VelqCalendarStop *stop = pending->begin(calendar);
        QList<CalendarOccurrence> found;
        char *error = nullptr;
        const int outcome = calendar.listInstances(from.toSecsSinceEpoch(), to.toSecsSinceEpoch(),
                                                   zone.isEmpty() ? nullptr : zone.constData(), stop, collect, &found,
                                                   &error);
        pending->end();
        if (outcome != VelqCalendarDone)
            throwOutcome(calendar, outcome, error);
        takeText(calendar, error);
        return found;
    });
    QList<CalendarOccurrence> found = co_await future;
    co_return found;
}
