// SPDX-License-Identifier: MIT
#pragma once

#include "model/PipelineStatus.h"

#include <QString>

class Candidate;
class Interview;
class JobPosting;

/// @brief The detail texts of timeline entries. Their fixed words are English in every
/// interface language; only embedded status and fit names come from the catalogue.
namespace CandidateTimelineDetails {

/// "Moved from <previous> to <new>." plus the match sentence when the candidate has a
/// score: the first three strong skills (found, confidence ≥ 0.7) or "Match score: N%.".
[[nodiscard]] QString makeStatusChangeTimelineDetail(const Candidate &candidate, PipelineStatus previous, PipelineStatus next);
/// The fit, first two strengths, first two concerns and the recommendation of the
/// interview's analysis; "Interview wrapped up" without one.
[[nodiscard]] QString makeInterviewCompletedTimelineDetail(const Interview &interview);
/// "Reassigned from '<previous title>' to '<new title>'."
[[nodiscard]] QString makeReassignmentTimelineDetail(const JobPosting &previous, const JobPosting &next);
/// The posting joined and what the résumé indicates; "Added to the pipeline" otherwise.
[[nodiscard]] QString makeInboxImportTimelineDetail(const Candidate &candidate);
/// "Prep guide ready — <n> questions for <name>"
[[nodiscard]] QString makePrepGuideTimelineDetail(const Candidate &candidate, qint64 questionCount);
/// "Report ready for <name>"
[[nodiscard]] QString makeReportTimelineDetail(const Candidate &candidate);

} // namespace CandidateTimelineDetails
