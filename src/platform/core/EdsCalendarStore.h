// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/CalendarStore.h"

#include <QThreadPool>
#include <QTimeZone>

#include <functional>

/// @brief The user's calendars through the desktop's calendar service (Evolution Data Server
/// on the session bus), reached through the calendar module (lib/velq/libvelq-calendar.so),
/// which is opened the first time a calendar is used.
///
/// Every call blocks on the bus, so each runs on a thread of this store's own pool and the
/// caller is resumed on its own thread. Written times carry the zone of zoneProvider (the
/// machine's zone by default) by its IANA name, or are written in UTC when the zone has none.
class EdsCalendarStore : public CalendarStore
{
public:
    explicit EdsCalendarStore(std::function<QTimeZone()> zoneProvider = {});
    ~EdsCalendarStore() override;

    QCoro::Task<CalendarSaveResult> saveEvent(CalendarEventDraft draft) override;
    QCoro::Task<bool> cancelEvent(QString uid) override;
    QCoro::Task<QList<CalendarOccurrence>> occurrences(QDateTime from, QDateTime to) override;

    /// @return the zone name written times carry for @p zone: its IANA name, empty for UTC.
    [[nodiscard]] static QByteArray zoneName(const QTimeZone &zone);

private:
    std::function<QTimeZone()> m_zoneProvider;
    QThreadPool m_pool;
};
