// SPDX-License-Identifier: MIT
#pragma once

#include "export/WorkspaceRecords.h"

class Candidate;
class InterviewFolder;
class JobPosting;
class TeamMember;
class User;

// Filling the backup's workspace records from the store. Synchronous, for the main thread
// where the records live; nothing is changed and no builder fails: an empty relationship
// gives an absent name, a stored JSON blob that cannot be read an empty list or an absent
// value, and a stored raw text is copied as it is.
namespace WorkspaceExport {

/// @return the candidate with its timeline, oldest first (equal times in stored order).
[[nodiscard]] ExportableCandidate makeExportableCandidate(const Candidate &candidate);
/// @return the account; its update time is its creation time when it has none.
[[nodiscard]] ExportableUser makeExportableUser(const User &user);
[[nodiscard]] ExportableTeamMember makeExportableTeamMember(const TeamMember &member);
[[nodiscard]] ExportableJobPosting makeExportableJobPosting(const JobPosting &posting);
/// @return the folder; its update time is its creation time when it has none.
[[nodiscard]] ExportableInterviewFolder makeExportableInterviewFolder(const InterviewFolder &folder);

} // namespace WorkspaceExport
