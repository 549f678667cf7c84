// SPDX-License-Identifier: MIT
#include "model/WorkspaceScope.h"

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/User.h"

#include <algorithm>

namespace {

// An absent identifier accepts any record, even null. A present one rejects null, so a record
// without an organization falls outside a scope that names one.
bool matches(const PersistentModel *record, const std::optional<PersistentIdentifier> &wanted)
{
    return !wanted || (record && record->persistentModelID() == *wanted);
}

// Works for any record type with organization() and user(); both halves of the scope must match.
template<class Record>
bool belongs(const Record &record, const WorkspaceScope &scope)
{
    return matches(record.organization(), scope.organizationID) && matches(record.user(), scope.userID);
}

/// An interview without an organization or a user of its own takes its posting's.
bool interviewBelongs(const Interview &interview, const WorkspaceScope &scope)
{
    // The two fallbacks are independent: an interview with its own organization but no user is
    // tested with that organization and the posting's user.
    const JobPosting *posting = interview.jobPosting();
    const Organization *organization = interview.organization();
    if (!organization && posting)
        organization = posting->organization();
    const User *user = interview.user();
    if (!user && posting)
        user = posting->user();
    return matches(organization, scope.organizationID) && matches(user, scope.userID);
}

} // namespace

// A null argument leaves its half absent and therefore unrestricted.
WorkspaceScope WorkspaceScope::of(const Organization *organization, const User *user)
{
    WorkspaceScope scope;
    if (organization)
        scope.organizationID = organization->persistentModelID();
    if (user)
        scope.userID = user->persistentModelID();
    return scope;
}

bool WorkspaceScope::contains(const JobPosting &posting) const { return belongs(posting, *this); }
// Tests the interview's own links only; the fallback to the posting applies just where a candidate
// is judged by its interviews.
bool WorkspaceScope::contains(const Interview &interview) const { return belongs(interview, *this); }
bool WorkspaceScope::contains(const InterviewFolder &folder) const { return belongs(folder, *this); }
bool WorkspaceScope::contains(const Candidate &candidate) const
{
    // A posting decides alone: if it lies outside the scope, the interviews are not consulted.
    if (const JobPosting *posting = candidate.jobPosting())
        return contains(*posting);
    const QList<Interview *> interviews = candidate.interviews();
    // With neither posting nor interviews the result is false, even for a scope with both halves
    // absent.
    return std::any_of(interviews.cbegin(), interviews.cend(),
                       [&](const Interview *i) { return interviewBelongs(*i, *this); });
}
