// SPDX-License-Identifier: MIT
#include "model/WorkspaceScope.h"

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/User.h"

namespace {

bool matches(const PersistentModel *record, const std::optional<PersistentIdentifier> &wanted)
{
    return !wanted || (record && record->persistentModelID() == *wanted);
}

template<class Record>
bool belongs(const Record &record, const WorkspaceScope &scope)
{
    return matches(record.organization(), scope.organizationID) && matches(record.user(), scope.userID);
}

} // namespace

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
bool WorkspaceScope::contains(const Interview &interview) const { return belongs(interview, *this); }
bool WorkspaceScope::contains(const InterviewFolder &folder) const { return belongs(folder, *this); }
bool WorkspaceScope::contains(const Candidate &candidate) const
{
    return candidate.isVisible(organizationID, userID);
}
