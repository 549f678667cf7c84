// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class Interview;
class InterviewCoordinator;
class InterviewFolder;
class JobPosting;
class Organization;
class PersistentModel;

/// @brief What keeps the running interview in place: it cannot be archived, filed elsewhere
/// or deleted, and neither can its folder, its role or its organization, from any screen.
///
/// Each reason is the sentence the user reads when an action is refused; it is empty when
/// the record may be taken away.
namespace LiveGuard {

/// The interview running now, if any.
[[nodiscard]] Interview *liveInterview(const InterviewCoordinator &coordinator);
[[nodiscard]] QString reason(const InterviewCoordinator &coordinator, const Interview *interview);
[[nodiscard]] QString reason(const InterviewCoordinator &coordinator, const InterviewFolder *folder);
[[nodiscard]] QString reason(const InterviewCoordinator &coordinator, const JobPosting *role);
[[nodiscard]] QString reason(const InterviewCoordinator &coordinator, const Organization *organization);
/// The reason for whichever of the four kinds @p record is; empty for any other record.
[[nodiscard]] QString reason(const InterviewCoordinator &coordinator, const PersistentModel *record);

} // namespace LiveGuard
