// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

/// The kind of a candidate e-mail.
enum class EmailIntent { Invite, Offer, Rejection, FollowUp, Acknowledgment, Reschedule };

template<>
struct EnumTraits<EmailIntent>
{
    static constexpr std::array<EnumCase<EmailIntent>, 6> cases{{
        {EmailIntent::Invite, "invite", QT_TRANSLATE_NOOP("VELQ", "Interview Invite")},
        {EmailIntent::Offer, "offer", QT_TRANSLATE_NOOP("VELQ", "Offer Letter")},
        {EmailIntent::Rejection, "rejection", QT_TRANSLATE_NOOP("VELQ", "Application Update")},
        {EmailIntent::FollowUp, "followUp", QT_TRANSLATE_NOOP("VELQ", "Follow-up")},
        {EmailIntent::Acknowledgment, "acknowledgment", QT_TRANSLATE_NOOP("VELQ", "Acknowledgment")},
        {EmailIntent::Reschedule, "reschedule", QT_TRANSLATE_NOOP("VELQ", "Reschedule")},
    }};
};

/// @return the display title of @p intent from the catalogue ("Interview Invite", …).
[[nodiscard]] inline QString title(EmailIntent intent)
{
    return displayName(intent);
}
