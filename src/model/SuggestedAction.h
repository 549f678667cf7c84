// SPDX-License-Identifier: MIT
#pragma once

#include "model/EmailIntent.h"
#include "model/PipelineStatus.h"

#include <QString>

/// @brief A button of a pipeline recommendation: move the candidate, send an e-mail,
/// schedule an interview, or open the candidate.
struct SuggestedAction
{
    enum class Kind { MoveToStatus, SendEmail, ScheduleInterview, OpenCandidate };

    Kind kind = Kind::OpenCandidate;
    PipelineStatus status = PipelineStatus::New;  ///< for MoveToStatus
    EmailIntent intent = EmailIntent::FollowUp;   ///< for SendEmail

    [[nodiscard]] static SuggestedAction moveToStatus(PipelineStatus status) { return {Kind::MoveToStatus, status, {}}; }
    [[nodiscard]] static SuggestedAction sendEmail(EmailIntent intent) { return {Kind::SendEmail, {}, intent}; }
    [[nodiscard]] static SuggestedAction scheduleInterview() { return {Kind::ScheduleInterview, {}, {}}; }
    [[nodiscard]] static SuggestedAction openCandidate() { return {Kind::OpenCandidate, {}, {}}; }

    /// @return the button text in the interface language, looked up at each call.
    [[nodiscard]] QString label() const;
};
