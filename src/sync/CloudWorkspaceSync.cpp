// SPDX-License-Identifier: MIT
#include "sync/CloudWorkspaceSync.h"

#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/User.h"
#include "sync/CloudSyncLedger.h"
#include "sync/CloudSyncService.h"
#include "sync/SnapshotApply.h"
#include "sync/SnapshotCodec.h"
#include "sync/SnapshotExport.h"

#include <QCoroFuture>

namespace {

QString failure(const QString &prefix, const std::exception_ptr &error)
{
    return prefix + describeSyncFailure(error);
}

} // namespace

CloudWorkspaceSync::CloudWorkspaceSync(ModelContext &context, CloudSyncLedger &ledger, const Clock &clock,
                                       Sleeper *sleeper)
    : m_context(context)
    , m_ledger(ledger)
    , m_clock(clock)
    , m_sleeper(sleeper)
{
}

QCoro::Task<CloudSyncOutcome> CloudWorkspaceSync::pull(QPointer<User> user, QString accessToken)
{
    const QString pullFailed = QStringLiteral("Cloud pull failed: ");
    if (!user)
        co_return CloudSyncOutcome{QStringLiteral("Sign in before pulling cloud data."), false};
    const QString account = user->tokenIdentifier();

    std::optional<CloudSyncPullEnvelope> envelope;
    try {
        envelope = co_await CloudSyncService::pullLatestSnapshot(accessToken, m_sleeper);
    } catch (...) {
        co_return CloudSyncOutcome{failure(pullFailed, std::current_exception()), false};
    }
    if (!envelope)
        co_return CloudSyncOutcome{QStringLiteral("No cloud snapshot found yet."), true};
    // A newer layout is refused before it is even read: this version could only lose parts of it.
    if (envelope->schemaVersion > WorkspaceSyncSnapshot::kSchemaVersion) {
        co_return CloudSyncOutcome{
            pullFailed + CloudSyncError::newerSchema(envelope->schemaVersion).errorDescription(), false};
    }

    WorkspaceSyncSnapshot snapshot;
    try {
        const QFuture<WorkspaceSyncSnapshot> decoding = SnapshotCodec::decodeInBackground(envelope->payloadJson.toUtf8());
        snapshot = co_await decoding;
    } catch (...) {
        co_return CloudSyncOutcome{failure(pullFailed, std::current_exception()), false};
    }
    if (!user)
        co_return CloudSyncOutcome{QStringLiteral("Sign in before pulling cloud data."), false};

    // Edits autosave has not written yet are the user's: they are saved, and so counted as
    // local changes, before deciding whether the device holds anything newer than the cloud.
    // An edit that cannot be saved stops the pull: applying would overwrite it.
    std::optional<CloudSyncLedger::Base> base;
    try {
        if (m_context.hasChanges())
            m_context.save();
        base = m_ledger.base(account);
    } catch (...) {
        co_return CloudSyncOutcome{failure(pullFailed, std::current_exception()), false};
    }
    if (base) {
        if (envelope->serverUpdatedAtMs == base->serverUpdatedAtMs)
            co_return CloudSyncOutcome{QStringLiteral("Local workspace is already up to date."), true};
        const bool localChanged = m_ledger.changeCounter() != base->changeCounter;
        const qint64 localMs = std::max(CloudSyncService::latestLocalChangeMs(user), m_ledger.lastLocalChangeMs());
        if (localChanged && localMs >= envelope->clientUpdatedAtMs)
            co_return CloudSyncOutcome{QStringLiteral("Local workspace is already up to date."), true};
    }

    try {
        CloudSyncLedger::SyncWrites quiet(m_ledger);
        CloudSyncService::applySnapshot(snapshot, user, m_context);
    } catch (...) {
        co_return CloudSyncOutcome{failure(pullFailed, std::current_exception()), false};
    }
    try {
        m_ledger.setBase(account, CloudSyncLedger::Base{envelope->serverUpdatedAtMs, m_ledger.changeCounter()});
    } catch (...) {
        // Applied, but not recorded: the next pull applies the same snapshot again. No push
        // follows a pull that failed.
        co_return CloudSyncOutcome{failure(pullFailed, std::current_exception()), false, true};
    }
    co_return CloudSyncOutcome{QStringLiteral("Pulled cloud updates (%1 orgs, %2 candidates, %3 interviews).")
                                   .arg(snapshot.organizations.size())
                                   .arg(snapshot.candidates.size())
                                   .arg(snapshot.interviews.size()),
                               true, true};
}

QCoro::Task<CloudSyncOutcome> CloudWorkspaceSync::push(QPointer<User> user, QString accessToken)
{
    const QString pushFailed = QStringLiteral("Cloud push failed: ");
    if (!user)
        co_return CloudSyncOutcome{QStringLiteral("Sign in before pushing cloud data."), false};
    const QString account = user->tokenIdentifier();

    if (m_context.hasChanges()) {
        try {
            m_context.save();
        } catch (const StoreError &) {
            // Pushed as they are in memory; autosave keeps trying to store them.
        }
    }
    std::optional<CloudSyncLedger::Base> base;
    try {
        base = m_ledger.base(account);
    } catch (...) {
        co_return CloudSyncOutcome{failure(pushFailed, std::current_exception()), false};
    }
    if (base && m_ledger.changeCounter() == base->changeCounter)
        co_return CloudSyncOutcome{QStringLiteral("Cloud workspace is already up to date."), true};

    const WorkspaceSyncSnapshot snapshot = CloudSyncService::buildSnapshot(user, m_clock);
    {
        // New sync identifiers are stored; they are not an edit of the user's.
        CloudSyncLedger::SyncWrites quiet(m_ledger);
        try {
            m_context.save();
        } catch (const StoreError &) {
        }
    }
    const qint64 counterAtExport = m_ledger.changeCounter();
    const qint64 clientUpdatedAtMs =
        std::max(CloudSyncService::latestLocalChangeMs(user), m_ledger.lastLocalChangeMs());

    CloudSyncPushResult result;
    try {
        result = co_await CloudSyncService::pushSnapshot(snapshot, accessToken, clientUpdatedAtMs, m_sleeper);
    } catch (...) {
        co_return CloudSyncOutcome{failure(pushFailed, std::current_exception()), false};
    }
    if (result.applied) {
        try {
            m_ledger.setBase(account, CloudSyncLedger::Base{result.serverUpdatedAtMs, counterAtExport});
        } catch (...) {
            // The cloud has the snapshot, but this device does not know it: the next push sends it again.
            co_return CloudSyncOutcome{failure(pushFailed, std::current_exception()), false};
        }
        co_return CloudSyncOutcome{QStringLiteral("Pushed cloud snapshot successfully."), true};
    }
    if (result.conflictReason && !result.conflictReason->isEmpty())
        co_return CloudSyncOutcome{QStringLiteral("Push skipped: ") + *result.conflictReason, true};
    co_return CloudSyncOutcome{QStringLiteral("Push skipped: newer cloud data already exists."), true};
}

QCoro::Task<std::pair<QString, QString>> CloudWorkspaceSync::bootstrap(QPointer<User> user, QString accessToken)
{
    const CloudSyncOutcome pulled = co_await pull(user, accessToken);
    // Pushing after a failed pull could replace a cloud workspace this device never saw.
    if (!pulled.succeeded)
        co_return std::pair<QString, QString>{pulled.text, QString()};
    const CloudSyncOutcome pushed = co_await push(user, accessToken);
    co_return std::pair<QString, QString>{pulled.text, pushed.text};
}
