// SPDX-License-Identifier: MIT
#pragma once

#include "sync/CloudSyncWire.h"
#include "sync/ConvexCall.h"
#include "sync/WorkspaceSyncSnapshot.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class Sleeper;

namespace CloudSyncService {

/// Backend function that returns the newest stored snapshot of the caller's account.
inline constexpr const char *kPullFunction = "workspaceSync:getLatestSnapshot";
/// Backend function that stores a snapshot for the caller's account.
inline constexpr const char *kPushFunction = "workspaceSync:upsertSnapshot";
/// User defaults key of this installation's sync identifier.
inline constexpr const char *kDeviceIDKey = "velq.cloud_sync.device_id";

/// @brief Fetches the envelope of the newest snapshot stored for the token's account.
/// @return nullopt when the backend holds none.
/// @throws CloudSyncError (missingConvexURL, missingAccessToken, and those of the call) or
/// Json::JsonError for a reply that is not an envelope.
QCoro::Task<std::optional<CloudSyncPullEnvelope>> pullLatestSnapshot(QString accessToken, Sleeper *sleeper = nullptr);

/// @brief Uploads @p snapshot with the caller's change time; the backend decides whether it
/// is stored and says so in the result.
///
/// Before uploading it asks for the stored envelope: a cloud snapshot written by a newer
/// version of the app is never overwritten (CloudSyncError::newerSchema).
/// @throws CloudSyncError, SnapshotFormatError (a NaN or infinite number), Json::JsonError.
QCoro::Task<CloudSyncPushResult> pushSnapshot(WorkspaceSyncSnapshot snapshot, QString accessToken,
                                              qint64 clientUpdatedAtMs, Sleeper *sleeper = nullptr);

/// @return this installation's sync identifier; made (an upper-case UUID) and stored on
/// first need. A stored non-empty value is returned as it is.
[[nodiscard]] QString deviceID();

/// @return "<version> (<build>)", the one that exists, or "dev".
[[nodiscard]] QString formatAppVersion(const std::optional<QString> &shortVersion, const std::optional<QString> &build);
/// @return the running application's version text (formatAppVersion of its version and build).
[[nodiscard]] QString appVersion();

} // namespace CloudSyncService
