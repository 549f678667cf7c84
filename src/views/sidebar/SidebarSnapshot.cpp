// SPDX-License-Identifier: MIT
#include "SidebarSnapshot.h"

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"

#include <algorithm>

SidebarSnapshot SidebarSnapshot::build(const QList<Interview *> &interviews, const QList<InterviewFolder *> &folders,
                                       const QList<Candidate *> &candidates, const QList<JobPosting *> &jobPostings)
{
    SidebarSnapshot s;
    s.jobPostings = jobPostings;
    s.folders = folders;
    for (Interview *interview : interviews) {
        if (interview->isArchived()) {
            s.archivedInterviews.append(interview);
        } else if (const InterviewFolder *folder = interview->folder()) {
            s.folderInterviews[folder->persistentModelID()].append(interview);
        } else {
            s.ungroupedInterviews.append(interview);
        }
    }
    // The source is newest first already; the sort only guards a group against a source
    // in another order, and keeps equal times in the source's order.
    const auto newestFirst = [](const Interview *a, const Interview *b) { return a->createdAt() > b->createdAt(); };
    for (auto it = s.folderInterviews.begin(); it != s.folderInterviews.end(); ++it) {
        if (!std::is_sorted(it->cbegin(), it->cend(), newestFirst))
            std::stable_sort(it->begin(), it->end(), newestFirst);
    }
    s.activeInterviewCount = static_cast<int>(interviews.size() - s.archivedInterviews.size());
    s.candidateCount = static_cast<int>(candidates.size());
    s.reviewCount = static_cast<int>(std::count_if(candidates.cbegin(), candidates.cend(), [](const Candidate *c) {
        return c->status() == PipelineStatus::New;
    }));
    return s;
}

QList<Interview *> SidebarSnapshot::interviewsIn(const InterviewFolder &folder) const
{
    return folderInterviews.value(folder.persistentModelID());
}
