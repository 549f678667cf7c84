// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

/// Where an interview stands; stored by its raw text.
enum class InterviewStatus { Pending, InProgress, Completed, NoShow, Cancelled };

// Ties each interview status to its stored text and its display label: InProgress is saved as
// "in_progress" and labelled "In Progress".
template<>
struct EnumTraits<InterviewStatus>
{
    // A new status needs a row here and a larger array size. QT_TRANSLATE_NOOP only marks the
    // label for translation; the table keeps the English text.
    static constexpr std::array<EnumCase<InterviewStatus>, 5> cases{{
        {InterviewStatus::Pending, "pending", QT_TRANSLATE_NOOP("VELQ", "Pending")},
        {InterviewStatus::InProgress, "in_progress", QT_TRANSLATE_NOOP("VELQ", "In Progress")},
        {InterviewStatus::Completed, "completed", QT_TRANSLATE_NOOP("VELQ", "Completed")},
        {InterviewStatus::NoShow, "no_show", QT_TRANSLATE_NOOP("VELQ", "No-Show")},
        {InterviewStatus::Cancelled, "cancelled", QT_TRANSLATE_NOOP("VELQ", "Cancelled")},
    }};
};
