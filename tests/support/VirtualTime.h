// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Clock.h"
#include "Utilities/Sleeper.h"

#include <QObject>

#include <chrono>
#include <map>

namespace TestSupport {

/// @brief A clock and a sleeper over virtual time that only moves when the test says so.
///
/// `advance()` moves time forward in steps, waking each sleep whose deadline falls in
/// the step in deadline order (ties in the order they began) and letting the woken
/// code run before the next one wakes, so that sleeps it starts on the way are honoured
/// too. Nothing waits on the wall clock.
class VirtualTime final : public QObject, public Clock, public Sleeper
{
    Q_OBJECT
public:
    /// @param start the wall-clock reading at virtual time zero.
    explicit VirtualTime(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));

    [[nodiscard]] QDateTime now() const override { return m_start.addMSecs(m_elapsedMs); }
    [[nodiscard]] qint64 monotonicMs() const override { return m_elapsedMs; }
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken token = {}) override;

    /// Moves virtual time forward by @p duration, waking every sleep that falls due.
    void advance(std::chrono::milliseconds duration);
    /// Moves to the next pending deadline and wakes it. @return false when nothing sleeps.
    bool advanceToNext();
    /// Number of sleeps waiting.
    [[nodiscard]] int pendingSleeps() const { return static_cast<int>(m_sleepers.size()); }
    /// Deadline of the earliest sleep, in virtual ms, or -1.
    [[nodiscard]] qint64 nextDeadlineMs() const { return m_sleepers.empty() ? -1 : m_sleepers.begin()->first.first; }

private:
    void wake(std::multimap<std::pair<qint64, quint64>, QObject *>::iterator it);
    void forget(QObject *wake);
    static void drainEvents();

    QDateTime m_start;
    qint64 m_elapsedMs = 0;
    quint64 m_sequence = 0;
    std::multimap<std::pair<qint64, quint64>, QObject *> m_sleepers;
};

} // namespace TestSupport
