// SPDX-License-Identifier: MIT
#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/TeamMember.h"
#include "model/User.h"
#include "sync/SnapshotApply.h"
#include "sync/SnapshotExport.h"

namespace CloudSyncService {

namespace {

/// Normalises each record's identifier, then deletes those not kept (each record once).
template<typename R>
void prune(const QList<R *> &scope, const QSet<QString> &keep, ModelContext &context)
{
    QList<R *> doomed;
    QSet<const R *> seen;
    for (R *record : scope) {
        // A blank identifier becomes a fresh UUID, which keep will not hold, so a record that
        // never got one is deleted. Padded text still matches: " AB1 " is stored as "AB1" and
        // survives when keep holds "AB1".
        const QString id = ensureSyncID(record->syncID());
        if (record->syncID() != id)
            record->setSyncID(id);
        // A scope may list one record twice, for instance a candidate reached through a posting
        // and through an interview. The test is by address, so two distinct records that share an
        // unwanted identifier both go.
        if (keep.contains(id) || seen.contains(record))
            continue;
        seen.insert(record);
        doomed.append(record);
    }
    // Deletion waits until the scan is done, so the loop above does not read a record that is
    // already gone.
    for (R *record : std::as_const(doomed))
        context.deleteRecord(record);
}

} // namespace

void pruneInterviews(User *user, const QSet<QString> &keep, ModelContext &context)
{
    // Only interviews the export can carry: one in none of the user's organizations never
    // reaches a snapshot, so no snapshot's silence about it means it was deleted elsewhere.
    const QList<Organization *> organizations = user->organizations();
    QList<Interview *> scope;
    for (Interview *i : user->interviews()) {
        if (i->organization() && organizations.contains(i->organization()))
            scope.append(i);
    }
    prune(scope, keep, context);
}

void pruneCandidates(User *user, const QSet<QString> &keep, ModelContext &context)
{
    // A candidate is in scope through a posting of the user's organizations or through an
    // interview, the two routes by which the export collects candidates. One reached by neither is
    // left alone.
    QList<Candidate *> scope;
    for (const Organization *o : user->organizations()) {
        for (const JobPosting *p : o->jobPostings())
            scope.append(p->candidates());
    }
    for (const Interview *i : user->interviews()) {
        if (Candidate *c = i->candidate())
            scope.append(c);
    }
    prune(scope, keep, context);
}

void pruneInterviewFolders(User *user, const QSet<QString> &keep, ModelContext &context)
{
    // Folders are taken straight from the user, since a folder may belong to no organization.
    prune(user->interviewFolders(), keep, context);
}

void pruneJobPostings(User *user, const QSet<QString> &keep, ModelContext &context)
{
    QList<JobPosting *> scope;
    for (const Organization *o : user->organizations())
        scope.append(o->jobPostings());
    prune(scope, keep, context);
}

void pruneTeamMembers(User *user, const QSet<QString> &keep, ModelContext &context)
{
    QList<TeamMember *> scope;
    for (const Organization *o : user->organizations())
        scope.append(o->teamMembers());
    prune(scope, keep, context);
}

void pruneOrganizations(User *user, const QSet<QString> &keep, ModelContext &context)
{
    prune(user->organizations(), keep, context);
}

} // namespace CloudSyncService
