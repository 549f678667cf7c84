// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

/// @brief What the backend holds for an account: the newest pushed snapshot and its stamps.
/// All times are milliseconds since 1970-01-01 UTC.
struct CloudSyncPullEnvelope
{
    QString payloadJson;            ///< the snapshot document as JSON text
    qint64 schemaVersion = 0;       ///< the document layout version sent with the push
    qint64 clientUpdatedAtMs = 0;   ///< the pushing device's newest local change
    qint64 serverUpdatedAtMs = 0;   ///< when the backend stored it
    QString deviceId;               ///< the pushing device
    std::optional<QString> appVersion;

    /// @throws Json::JsonError when a required member is missing, null or of another type.
    static CloudSyncPullEnvelope fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const CloudSyncPullEnvelope &) const = default;
};

/// @brief The argument object of "workspaceSync:upsertSnapshot".
struct CloudSyncPushArgs
{
    QString payloadJson;
    qint64 clientUpdatedAtMs = 0;
    qint64 schemaVersion = 0;
    QString deviceId;
    QString appVersion;

    static CloudSyncPushArgs fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
};

/// @brief The backend's answer to a push.
struct CloudSyncPushResult
{
    bool applied = false;           ///< the snapshot is now the stored one
    qint64 serverUpdatedAtMs = 0;
    qint64 clientUpdatedAtMs = 0;
    std::optional<QString> conflictReason; ///< why it was not stored

    static CloudSyncPushResult fromJson(const QJsonValue &value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const CloudSyncPushResult &) const = default;
};
