// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/CalendarStore.h"
#include "Utilities/CancelToken.h"

#include <QThreadPool>
#include <QTimeZone>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Sleeper;

/// @brief The user's calendars through the desktop's calendar service (Evolution Data Server
/// on the session bus), reached through the calendar module (lib/velq/libvelq-calendar.so),
/// which is opened the first time a calendar is used.
///
/// Every call blocks on the bus, so each runs on a thread of this store's own pool and the
/// caller is resumed on its own thread. Written times carry the zone of zoneProvider (the
/// machine's zone by default) by its IANA name, or are written in UTC when the zone has none.
///
/// Reading occurrences is bounded: each series is expanded over the range only, within limits
/// that no event gets past, and the read ends with an error after kReadLimit (on @p sleeper).
/// Destroying the store stops the reads under way instead of waiting for them.
class EdsCalendarStore : public CalendarStore
{
public:
    /// How long a read of occurrences may take.
    static constexpr std::chrono::seconds kReadLimit{10};

    explicit EdsCalendarStore(std::function<QTimeZone()> zoneProvider = {}, Sleeper *sleeper = nullptr);
    ~EdsCalendarStore() override;

    QCoro::Task<CalendarSaveResult> saveEvent(CalendarEventDraft draft) override;
    QCoro::Task<bool> cancelEvent(QString uid) override;
    QCoro::Task<QList<CalendarOccurrence>> occurrences(QDateTime from, QDateTime to) override;

    /// @return the zone name written times carry for @p zone: its IANA name, empty for UTC.
    [[nodiscard]] static QByteArray zoneName(const QTimeZone &zone);

    struct Read;

private:
    static QCoro::Task<QList<CalendarOccurrence>> read(QThreadPool *pool, std::shared_ptr<Read> pending, QDateTime from,
                                                       QDateTime to, QByteArray zone, CancelToken token);

    std::function<QTimeZone()> m_zoneProvider;
    Sleeper *m_sleeper;
    /// The reads under way, stopped when the store goes.
    std::mutex m_readsLock;
    std::vector<std::weak_ptr<Read>> m_reads;
    QThreadPool m_pool;
};
