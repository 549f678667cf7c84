// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

class Clock;
class CloudSyncLedger;
class ModelContext;
class Sleeper;
class User;

/// The outcome of a pull or a push: the status text the user or the log is given.
struct CloudSyncOutcome
{
    QString text;
    bool succeeded = false;
    /// A pulled snapshot was applied to the store.
    bool applied = false;
};

/// @brief Pull-and-apply and export-and-push of one device's workspace, turning every
/// outcome into one status text; nothing is thrown.
///
/// The device keeps a sync base per account (CloudSyncLedger). A device that has never
/// synced the account always applies what the cloud holds, so that the records sign-in
/// creates on a fresh device never outweigh the workspace in the cloud. A cloud snapshot
/// the device already has is not applied again, and a push is made only when the store
/// changed since the base.
class CloudWorkspaceSync
{
public:
    CloudWorkspaceSync(ModelContext &context, CloudSyncLedger &ledger, const Clock &clock, Sleeper *sleeper = nullptr);

    /// Fetches the newest cloud snapshot and applies it when it is news to this device.
    QCoro::Task<CloudSyncOutcome> pull(QPointer<User> user, QString accessToken);
    /// Exports the workspace and pushes it when it changed since the last sync.
    QCoro::Task<CloudSyncOutcome> push(QPointer<User> user, QString accessToken);
    /// Pulls, then pushes unless the pull failed. @return the two texts, pull first (the
    /// second is empty when no push was made).
    QCoro::Task<std::pair<QString, QString>> bootstrap(QPointer<User> user, QString accessToken);

private:
    ModelContext &m_context;
    CloudSyncLedger &m_ledger;
    const Clock &m_clock;
    Sleeper *m_sleeper;
};
