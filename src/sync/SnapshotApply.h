// SPDX-License-Identifier: MIT
#pragma once

#include "sync/WorkspaceSyncSnapshot.h"

#include <QList>
#include <QSet>
#include <QString>

class Candidate;
class Interview;
class ModelContext;
class User;

namespace CloudSyncService {

/// @brief Merges a pulled snapshot into the signed-in user's store; the snapshot wins.
///
/// Records are matched by sync identifier and overwritten, missing ones created, local
/// records the snapshot lacks deleted; consent logs, timeline events and transcript
/// segments are replaced as a whole. Pending changes of the context are saved first, so
/// the apply's own save holds exactly the apply; when that save fails, the context is
/// rolled back and nothing of the apply remains.
/// @throws CloudSyncError::newerSchema or tokenMismatch before anything changes;
/// StoreError when a save fails.
void applySnapshot(const WorkspaceSyncSnapshot &snapshot, User *user, ModelContext &context);

/// Deletes the user's consent logs and creates one per record, in order.
void replaceConsentLogs(User *user, const QList<ConsentLogSyncRecord> &records, ModelContext &context);
/// Rebuilds the candidate's timeline from @p records (kept as it is when already equal).
void replaceTimelineEvents(Candidate *candidate, const QList<CandidateTimelineEventSyncRecord> &records,
                           ModelContext &context);
/// Rebuilds the interview's transcript from @p records (kept as it is when already equal).
void replaceTranscriptSegments(Interview *interview, const QList<TranscriptSegmentSyncRecord> &records,
                               ModelContext &context);

// Deletion of the records of one kind, within the user's reach, whose identifier is not in
// @p keep. Identifiers are trimmed (and given to records that have none) on the way.
void pruneInterviews(User *user, const QSet<QString> &keep, ModelContext &context);
void pruneCandidates(User *user, const QSet<QString> &keep, ModelContext &context);
void pruneInterviewFolders(User *user, const QSet<QString> &keep, ModelContext &context);
void pruneJobPostings(User *user, const QSet<QString> &keep, ModelContext &context);
void pruneTeamMembers(User *user, const QSet<QString> &keep, ModelContext &context);
void pruneOrganizations(User *user, const QSet<QString> &keep, ModelContext &context);

} // namespace CloudSyncService
