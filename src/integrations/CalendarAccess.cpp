// SPDX-License-Identifier: MIT
#include "integrations/CalendarAccess.h"

#include "Utilities/Localization.h"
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

QCoro::Task<CalendarBusyTime> CalendarAccess::fetchCalendarBusyTime(QDateTime start, QDateTime end)
{
    CalendarBusyTime result;
    if (!granted()) {
        result.unreadReason = localizeText(QStringLiteral("The app may not read your calendars."),
                                           QStringLiteral("Приложению не разрешено читать ваши календари."));
        co_return result;
    }
    if (!start.isValid() || !end.isValid() || start >= end)
        co_return result;
    try {
        const QList<CalendarOccurrence> found = co_await m_store.occurrences(start, end);
        result.intervals = busyIntervals(found);
        co_return result;
    } catch (const CalendarStoreError &error) {
        qCWarning(lcCalendar) << "CalendarAccess.fetchBusy failed error=" << error.description();
        result.unreadReason = unreadReason(error.kind());
    }
    co_return result;
}

QString CalendarAccess::unreadReason(CalendarStoreError::Kind kind)
{
    switch (kind) {
    case CalendarStoreError::Kind::TimedOut:
        return localizeText(QStringLiteral("The calendar did not answer in time."),
                            QStringLiteral("Календарь не ответил вовремя."));
    case CalendarStoreError::Kind::Incomplete:
        return localizeText(QStringLiteral("An event in your calendar repeats in a way that cannot be read."),
                            QStringLiteral("В календаре есть событие, повторения которого невозможно прочитать."));
    case CalendarStoreError::Kind::NoDefaultCalendar:
    case CalendarStoreError::Kind::Failed: break;
    }
    return localizeText(QStringLiteral("The calendar service could not be read."),
                        QStringLiteral("Не удалось прочитать календарную службу."));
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
