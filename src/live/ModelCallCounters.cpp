// SPDX-License-Identifier: MIT
#include "live/ModelCallCounters.h"

#include <QMutex>
#include <QStringList>

namespace ModelCallCounters {

namespace {

// Keeps one process-wide table of event counts behind a mutex. record(), reset() and snapshot()
// each hold the lock for their whole access, while formatCounters() works on the map it is given
// and needs no lock.
struct Store
{
    QMutex mutex;
    QMap<QString, int> counts;
};

Store &store()
{
    // Built on the first call; C++ makes that initialisation thread-safe, so no start-up order
    // matters.
    static Store s;
    return s;
}

} // namespace

void record(const QString &event)
{
    const QMutexLocker lock(&store().mutex);
    // A new event starts at 0 here, so its first record gives 1.
    ++store().counts[event];
}

void reset()
{
    const QMutexLocker lock(&store().mutex);
    store().counts.clear();
}

QMap<QString, int> snapshot()
{
    const QMutexLocker lock(&store().mutex);
    return store().counts;
}

QString formatCounters(const QMap<QString, int> &counters)
{
    if (counters.isEmpty())
        return QStringLiteral("none");
    QStringList parts;
    for (auto it = counters.cbegin(); it != counters.cend(); ++it) // QMap iterates in key order
        parts << it.key() + QLatin1Char(':') + QString::number(it.value());
    return parts.join(QLatin1Char('|'));
}

} // namespace ModelCallCounters
