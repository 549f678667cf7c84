// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

/// A candidate's stage in the hiring pipeline.
enum class PipelineStatus { New, Screening, Interviewed, Offered, Rejected };

// Ties each stage to the raw text that rawValue() writes and fromRawValue() matches letter for
// letter, so renaming a raw string makes values written earlier unreadable.
template<>
struct EnumTraits<PipelineStatus>
{
    // A stage without an entry here gets an empty rawValue() and is absent from allCases().
    static constexpr std::array<EnumCase<PipelineStatus>, 5> cases{{
        {PipelineStatus::New, "new", QT_TRANSLATE_NOOP("VELQ", "New")},
        {PipelineStatus::Screening, "screening", QT_TRANSLATE_NOOP("VELQ", "Screening")},
        {PipelineStatus::Interviewed, "interviewed", QT_TRANSLATE_NOOP("VELQ", "Interviewed")},
        {PipelineStatus::Offered, "offered", QT_TRANSLATE_NOOP("VELQ", "Offered")},
        {PipelineStatus::Rejected, "rejected", QT_TRANSLATE_NOOP("VELQ", "Rejected")},
    }};
};
