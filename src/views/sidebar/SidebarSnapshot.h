// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentIdentifier.h"

#include <QHash>
#include <QList>

class Candidate;
class Interview;
class InterviewFolder;
class JobPosting;

/// @brief Everything the workspace sidebar shows, computed in one go from the workspace's
/// four record lists: roles, folders, the interviews outside folders, the archived ones, the
/// interviews of each folder and three counters.
///
/// No section of the sidebar filters records itself; they all read one snapshot, so they
/// never disagree and never show a record of another workspace.
struct SidebarSnapshot
{
    QList<JobPosting *> jobPostings;       ///< every role of the workspace, newest first
    QList<InterviewFolder *> folders;      ///< by sort order
    QList<Interview *> ungroupedInterviews; ///< in no folder and not archived, newest first
    QList<Interview *> archivedInterviews;  ///< archived, in a folder or not, newest first
    /// For each folder holding at least one unarchived interview: those, newest first.
    QHash<PersistentIdentifier, QList<Interview *>> folderInterviews;
    int activeInterviewCount = 0; ///< interviews that are not archived, live or finished
    int candidateCount = 0;
    int reviewCount = 0; ///< candidates still waiting for a first look (status "new")

    /// Builds the snapshot from the workspace's lists, each already in its own order
    /// (interviews and roles newest first, folders by sort order, candidates newest first).
    [[nodiscard]] static SidebarSnapshot build(const QList<Interview *> &interviews,
                                               const QList<InterviewFolder *> &folders,
                                               const QList<Candidate *> &candidates,
                                               const QList<JobPosting *> &jobPostings);

    /// @return the unarchived interviews of @p folder (empty when it has none).
    [[nodiscard]] QList<Interview *> interviewsIn(const InterviewFolder &folder) const;
};
