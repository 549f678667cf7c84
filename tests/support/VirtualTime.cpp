// SPDX-License-Identifier: MIT
#include "VirtualTime.h"

#include <QCoreApplication>
#include <QCoroSignal>

namespace TestSupport {

namespace {

/// Stands for one sleep; its signal resumes the sleeping coroutine.
class Wake : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

} // namespace

VirtualTime::VirtualTime(QDateTime start)
    : m_start(std::move(start))
{
}

QCoro::Task<void> VirtualTime::sleep(std::chrono::milliseconds duration, CancelToken token)
{
    token.throwIfCancelled();
    auto wake = std::make_unique<Wake>();
    const auto key = std::make_pair(m_elapsedMs + std::max<qint64>(0, duration.count()), m_sequence++);
    m_sleepers.emplace(key, wake.get());
    // A sleep whose coroutine is destroyed while waiting leaves the schedule with it.
    connect(wake.get(), &QObject::destroyed, this, [this](QObject *w) { forget(w); });
    token.onCancel(wake.get(), [this, w = wake.get()] {
        forget(w);
        // Resume from the event loop, never from inside cancel().
        QMetaObject::invokeMethod(w, &Wake::fired, Qt::QueuedConnection);
    });
    co_await qCoro(wake.get(), &Wake::fired);
    token.throwIfCancelled();
}

void VirtualTime::forget(QObject *wake)
{
    for (auto i = m_sleepers.begin(); i != m_sleepers.end(); ++i) {
        if (i->second == wake) {
            m_sleepers.erase(i);
            return;
        }
    }
}

void VirtualTime::wake(std::multimap<std::pair<qint64, quint64>, QObject *>::iterator it)
{
    auto *w = static_cast<Wake *>(it->second);
    m_sleepers.erase(it);
    Q_EMIT w->fired();
    drainEvents();
}

void VirtualTime::advance(std::chrono::milliseconds duration)
{
    const qint64 target = m_elapsedMs + duration.count();
    drainEvents();
    while (!m_sleepers.empty() && m_sleepers.begin()->first.first <= target) {
        m_elapsedMs = std::max(m_elapsedMs, m_sleepers.begin()->first.first);
        wake(m_sleepers.begin());
    }
    m_elapsedMs = target;
    drainEvents();
}

bool VirtualTime::advanceToNext()
{
    drainEvents();
    if (m_sleepers.empty())
        return false;
    m_elapsedMs = std::max(m_elapsedMs, m_sleepers.begin()->first.first);
    wake(m_sleepers.begin());
    return true;
}

void VirtualTime::drainEvents()
{
    // Queued calls may queue more; a few rounds settle everything that is not waiting on I/O.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace TestSupport

#include "VirtualTime.moc"
