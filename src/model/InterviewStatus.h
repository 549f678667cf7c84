// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

/// Where an interview stands; stored by its raw text.
enum class InterviewStatus { Pending, InProgress, Completed, NoShow, Cancelled };

template<>
struct EnumTraits<InterviewStatus>
{
    static constexpr const char *context = "InterviewStatus";
    static constexpr std::array<EnumCase<InterviewStatus>, 5> cases{{
        {InterviewStatus::Pending, "pending", QT_TRANSLATE_NOOP("InterviewStatus", "Pending")},
        {InterviewStatus::InProgress, "in_progress", QT_TRANSLATE_NOOP("InterviewStatus", "In Progress")},
        {InterviewStatus::Completed, "completed", QT_TRANSLATE_NOOP("InterviewStatus", "Completed")},
        {InterviewStatus::NoShow, "no_show", QT_TRANSLATE_NOOP("InterviewStatus", "No-Show")},
        {InterviewStatus::Cancelled, "cancelled", QT_TRANSLATE_NOOP("InterviewStatus", "Cancelled")},
    }};
};
