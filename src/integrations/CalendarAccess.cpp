// SPDX-License-Identifier: MIT
#include "integrations/CalendarAccess.h"

#include "Utilities/Logging.h"

#include <QPointer>

#include <algorithm>

VELQ_LOGGING_CATEGORY(lcCalendar, "calendar")

CalendarAccess::CalendarAccess(CalendarStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

CalendarConsent CalendarAccess::consent() const
{
    return CalendarConsentStore::read();
}

void CalendarAccess::setConsent(CalendarConsent consent)
{
    if (consent == CalendarConsentStore::read())
        return;
    CalendarConsentStore::write(consent);
    Q_EMIT consentChanged();
}

QCoro::Task<bool> CalendarAccess::requestCalendarAccess()
{
    if (granted())
        co_return true;
    if (!m_prompt) {
        qCInfo(lcCalendar) << "CalendarAccess.request prompt=none";
        co_return false;
    }
    QPointer<CalendarAccess> self(this);
    bool allowed = false;
    try {
        allowed = co_await m_prompt->askForCalendarAccess();
    } catch (...) {
        allowed = false;
    }
    if (!self)
        co_return allowed;
    setConsent(allowed ? CalendarConsent::Granted : CalendarConsent::Denied);
    qCInfo(lcCalendar) << "CalendarAccess.request granted=" << allowed;
    const bool result = granted();
    co_return result;
}

QCoro::Task<QList<BusyInterval>> CalendarAccess::fetchCalendarBusyIntervals(QDateTime start, QDateTime end)
{
    QList<BusyInterval> none;
    if (!granted() || !start.isValid() || !end.isValid() || start >= end)
        co_return none;
    try {
        const QList<CalendarOccurrence> found = co_await m_store.occurrences(start, end);
        QList<BusyInterval> busy = busyIntervals(found);
        co_return busy;
    } catch (const CalendarStoreError &error) {
        qCWarning(lcCalendar) << "CalendarAccess.fetchBusy failed error=" << error.description();
    }
    co_return none;
}

QList<BusyInterval> CalendarAccess::busyIntervals(const QList<CalendarOccurrence> &occurrences)
{
    QList<BusyInterval> busy;
    busy.reserve(occurrences.size());
    for (const CalendarOccurrence &o : occurrences) {
        if (o.cancelled)
            continue;
        if (!o.allDay && o.transparent)
            continue;
        if (!o.start.isValid() || !o.end.isValid() || o.end <= o.start)
            continue;
        busy.append(BusyInterval{o.start, o.end});
    }
    std::sort(busy.begin(), busy.end(), [](const BusyInterval &a, const BusyInterval &b) { return a.start < b.start; });
    return mergeBusyIntervals(busy);
}

QList<BusyInterval> CalendarAccess::mergeBusyIntervals(const QList<BusyInterval> &sorted)
{
    QList<BusyInterval> merged;
    if (sorted.isEmpty())
        return merged;
    BusyInterval current = sorted.first();
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const BusyInterval &next = sorted.at(i);
        if (next.start <= current.end) {
            current.end = std::max(current.end, next.end);
        } else {
            merged.append(current);
            current = next;
        }
    }
    merged.append(current);
    return merged;
}

void CalendarAccess::openCalendarPrivacySettings()
{
    Q_EMIT calendarSettingsRequested();
}
