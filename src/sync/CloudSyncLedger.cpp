// SPDX-License-Identifier: MIT
#include "sync/CloudSyncLedger.h"

#include "Utilities/Clock.h"
#include "Utilities/Logging.h"
#include "model/ModelContainer.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"
#include "model/StoreError.h"

// Keeps the sync's bookkeeping as key and integer rows in the store's own database. The
// constructor loads the counter and the last change time into memory; each didSave of the main
// context then advances both and writes them back, unless a SyncWrites guard is alive. The
// per-account base is not cached: base() and setBase() go to the table each time.
VELQ_LOGGING_CATEGORY(lcCloudSync, "cloud-sync")

namespace {
const QString kCounter = QStringLiteral("changeCounter");
const QString kLastChange = QStringLiteral("lastLocalChangeMs");
QString baseServerKey(const QString &account) { return QStringLiteral("base.serverUpdatedAtMs.") + account; }
QString baseCounterKey(const QString &account) { return QStringLiteral("base.changeCounter.") + account; }
} // namespace

CloudSyncLedger::CloudSyncLedger(ModelContainer &container, const Clock &clock)
    : QObject(&container.mainContext())
    , m_container(container)
    , m_clock(clock)
{
    m_container.connection().exec(
        "CREATE TABLE IF NOT EXISTS \"CloudSyncLedger\" (\"key\" TEXT PRIMARY KEY NOT NULL, \"value\" INTEGER NOT NULL)");
    // A store without these rows starts at 0 for both values.
    m_counter = read(kCounter).value_or(0);
    m_lastChangeMs = read(kLastChange).value_or(0);
    // Connected only after the stored values are loaded, so a save cannot count up from 0 and
    // overwrite them.
    connect(&m_container.mainContext(), &ModelContext::didSave, this, &CloudSyncLedger::onSaved);
}

CloudSyncLedger *CloudSyncLedger::of(ModelContext &context)
{
    // Works because the constructor makes the ledger a direct child of the context.
    return context.findChild<CloudSyncLedger *>(QString(), Qt::FindDirectChildrenOnly);
}

std::optional<CloudSyncLedger::Base> CloudSyncLedger::base(const QString &account) const
{
    const auto server = read(baseServerKey(account));
    const auto counter = read(baseCounterKey(account));
    // Half a base is useless for comparing, so one missing row counts as no base at all.
    if (!server || !counter)
        return std::nullopt;
    return Base{*server, *counter};
}

void CloudSyncLedger::setBase(const QString &account, const Base &base)
{
    write(baseServerKey(account), base.serverUpdatedAtMs);
    write(baseCounterKey(account), base.changeCounter);
}

void CloudSyncLedger::onSaved()
{
    if (m_quiet > 0)
        return;
    ++m_counter;
    // The maximum keeps the time from running backwards when the clock is set back: with 5000
    // recorded and a clock at 4000, it stays 5000.
    m_lastChangeMs = std::max(m_lastChangeMs, m_clock.now().toMSecsSinceEpoch());
    try {
        write(kCounter, m_counter);
        write(kLastChange, m_lastChangeMs);
    } catch (const StoreError &e) {
        // The counter in memory still advanced; the next save writes it again.
        qCWarning(lcCloudSync, "CloudSyncLedger.onSaved could not record the change: %s", qUtf8Printable(e.description()));
    }
}

std::optional<qint64> CloudSyncLedger::read(const QString &key) const
{
    SqliteStatement select(m_container.connection(), "SELECT \"value\" FROM \"CloudSyncLedger\" WHERE \"key\"=?");
    select.bindText(1, key);
    if (!select.step())
        return std::nullopt;
    return select.columnInt(0);
}

void CloudSyncLedger::write(const QString &key, qint64 value)
{
    // The key is the primary key, so a second write replaces the value instead of failing.
    SqliteStatement upsert(m_container.connection(),
                           "INSERT INTO \"CloudSyncLedger\" (\"key\", \"value\") VALUES (?, ?) "
                           "ON CONFLICT(\"key\") DO UPDATE SET \"value\"=excluded.\"value\"");
    upsert.bindText(1, key);
    upsert.bindInt(2, value);
    upsert.execute();
}

CloudSyncLedger::SyncWrites::SyncWrites(CloudSyncLedger &ledger)
    : m_ledger(&ledger)
{
    // A count rather than a flag, so guards may overlap: with two alive, ending one leaves 1 and
    // saves stay uncounted.
    ++ledger.m_quiet;
}

CloudSyncLedger::SyncWrites::~SyncWrites()
{
    // The QPointer is null if the ledger was destroyed before the guard.
    if (m_ledger)
        --m_ledger->m_quiet;
}
