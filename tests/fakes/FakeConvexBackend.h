// SPDX-License-Identifier: MIT
#pragma once

#include "FakeHttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

/// @brief A stand-in for the workspace backend's HTTP function interface on a FakeHttpServer.
///
/// - POST /api/query and /api/mutation take {"path", "format": "convex_encoded_json",
///   "args": [one object]} with "Authorization: Bearer <token>" and a "Convex-Client" header
///   ending in "-velq-cloud-sync"; anything else is refused (400, or 401 for an unknown token,
///   both with a JSON body).
/// - "workspaceSync:getLatestSnapshot" (query) answers the envelope stored for the token's
///   account, or null.
/// - "workspaceSync:upsertSnapshot" (mutation) checks its arguments, decides by the upsert
///   rule whether to store them, and answers {applied, serverUpdatedAtMs, clientUpdatedAtMs,
///   conflictReason?}.
/// - "users:deleteAccount" (mutation) forgets the account's snapshot and answers true.
/// - An unknown function answers {"status": "error", "errorMessage": …}.
/// Scripted replies, queued with scriptReply(), are played before any of this.
class FakeConvexBackend : public QObject
{
    Q_OBJECT
public:
    /// Decides whether @p incoming replaces @p stored (nullopt when none); may set a reason.
    using UpsertRule = std::function<bool(const std::optional<QJsonObject> &stored, const QJsonObject &incoming,
                                          QString &conflictReason)>;
    /// Stores every push.
    static UpsertRule alwaysStore();
    /// Stores a push whose clientUpdatedAtMs is newer than the stored one's.
    static UpsertRule newerClientTimeWins();

    explicit FakeConvexBackend(FakeHttpServer *server, QObject *parent = nullptr);

    /// Accepts @p accessToken as a bearer token of @p account.
    void addAccount(const QString &accessToken, const QString &account);
    void setUpsertRule(UpsertRule rule) { m_rule = std::move(rule); }
    /// The backend's clock, milliseconds since 1970 (a counter from 1,000,000 by default).
    void setServerClock(std::function<qint64()> now) { m_now = std::move(now); }
    /// Plays @p reply for the next function call instead of handling it.
    void scriptReply(const FakeReply &reply) { m_scripted.append(reply); }

    /// The envelope stored for @p account: the push arguments plus serverUpdatedAtMs.
    [[nodiscard]] std::optional<QJsonObject> storedEnvelope(const QString &account) const;
    void setStoredEnvelope(const QString &account, const QJsonObject &envelope);

    /// Function paths called so far, in order.
    [[nodiscard]] QStringList calls() const { return m_calls; }
    [[nodiscard]] qsizetype callCount(const QString &path) const { return m_calls.count(path); }

private:
    FakeReply handle(const RecordedRequest &request, bool mutation);
    FakeReply pull(const QString &account);
    FakeReply upsert(const QString &account, const QJsonObject &args);

    FakeHttpServer *m_server;
    QHash<QString, QString> m_accounts; ///< token → account
    QHash<QString, QJsonObject> m_snapshots;
    UpsertRule m_rule;
    std::function<qint64()> m_now;
    qint64 m_counter = 1000000;
    QList<FakeReply> m_scripted;
    QStringList m_calls;
};
