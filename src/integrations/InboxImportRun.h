// SPDX-License-Identifier: MIT
#pragma once

#include "integrations/InboxMessageSource.h"
#include "model/PersistentIdentifier.h"
#include "model/WorkspaceScope.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

class ModelContext;

/// What one inbox import did.
struct InboxSyncRunResult
{
    InboxProvider provider = InboxProvider::gmail;
    int scannedCount = 0;
    int importedCount = 0;
    int refreshedCount = 0;
    /// Messages that could not be read or imported; 1 when the mailbox could not be read.
    int failedCount = 0;
    /// One line per failure, in message order, in the interface language.
    QStringList failures;

    /// "Scanned 3 · imported 1 · updated 1 · failed 1", or "No recent messages found."
    /// (English only, like the providers' texts).
    [[nodiscard]] QString summary() const;
};

/// @brief One import: the newest messages of a mailbox become candidates of a role.
namespace InboxImportRun {

/// The most messages one run reads.
inline constexpr int kMessageLimit = 20;

/// Reads at most @p limit (at least 1) messages through @p source and imports each, one
/// after the other, into the posting @p postingID (none: no role) within @p scope: a message
/// is fetched, read off the main thread and imported before the next is asked for, so the
/// run holds one message at a time. Never throws: a mailbox that cannot be read is a result
/// with one failure line. The source and the context must outlive the run.
QCoro::Task<InboxSyncRunResult> run(InboxMessageSource &source, int limit,
                                    std::optional<PersistentIdentifier> postingID, ModelContext &context,
                                    WorkspaceScope scope);

} // namespace InboxImportRun
