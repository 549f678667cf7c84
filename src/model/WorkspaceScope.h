// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentIdentifier.h"

#include <QList>

#include <optional>

class Candidate;
class Interview;
class InterviewFolder;
class JobPosting;
class Organization;
class User;

/// @brief The workspace on screen: the active organization and the signed-in user.
///
/// Everything the workspace lists (roles, interviews, folders, candidates) is read
/// through this test. Each half is unrestricted when absent; when present, a record
/// must carry exactly that organization (or user) to belong. Records are compared by
/// their persistent identifiers, never by object identity or by name.
struct WorkspaceScope
{
    std::optional<PersistentIdentifier> organizationID;
    std::optional<PersistentIdentifier> userID;

    /// @return the scope of @p organization and @p user (either may be null).
    [[nodiscard]] static WorkspaceScope of(const Organization *organization, const User *user);

    [[nodiscard]] bool contains(const JobPosting &posting) const;
    [[nodiscard]] bool contains(const Interview &interview) const;
    [[nodiscard]] bool contains(const InterviewFolder &folder) const;
    /// A candidate belongs through its posting or, without one, through any of its interviews.
    [[nodiscard]] bool contains(const Candidate &candidate) const;

    /// @return the records of @p records that belong, in their order.
    template<class Record>
    [[nodiscard]] QList<Record *> filter(const QList<Record *> &records) const
    {
        QList<Record *> kept;
        kept.reserve(records.size());
        for (Record *r : records)
            if (r && contains(*r))
                kept.append(r);
        return kept;
    }

    friend bool operator==(const WorkspaceScope &, const WorkspaceScope &) = default;
};
