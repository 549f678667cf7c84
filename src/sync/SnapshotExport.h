// SPDX-License-Identifier: MIT
#pragma once

#include "sync/WorkspaceSyncSnapshot.h"

#include <QString>

#include <optional>

class Clock;
class User;

namespace CloudSyncService {

/// @return @p syncID trimmed of white space at both ends, or a new upper-case UUID text when
/// that leaves nothing (or there is none). Writes nothing.
[[nodiscard]] QString ensureSyncID(const std::optional<QString> &syncID);

/// @brief The signed-in user's whole workspace as one snapshot.
///
/// Records within reach that have no sync identifier get one first (written to the record,
/// not saved). Team members, job postings and interviews are taken organization by
/// organization (by sortOrder); candidates come from the user's job postings and
/// interviews, each identifier once, by addedAt; timeline events by occurredAt, transcript
/// segments by startTime. Runs on the main thread; cannot fail.
[[nodiscard]] WorkspaceSyncSnapshot buildSnapshot(User *user, const Clock &clock);

/// @return the newest change of the user's workspace that its records' own dates show, in
/// milliseconds since 1970 (truncated toward zero).
[[nodiscard]] qint64 latestLocalChangeMs(const User *user);

} // namespace CloudSyncService
