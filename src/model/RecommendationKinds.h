// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

/// Which rule raised a pipeline recommendation.
enum class RecommendationType { StaleCandidate, HighScoreStuck, InterviewCompletedNoAction, ScreeningNoInterview, NoAcknowledgment };

/// How urgent a recommendation is; ordered low < medium < high by raw value.
enum class RecommendationUrgency : int { Low = 0, Medium = 1, High = 2 };

template<>
struct EnumTraits<RecommendationType>
{
    using T = RecommendationType;
    static constexpr std::array<EnumCase<T>, 5> cases{{
        {T::StaleCandidate, "staleCandidate"},
        {T::HighScoreStuck, "highScoreStuck"},
        {T::InterviewCompletedNoAction, "interviewCompletedNoAction"},
        {T::ScreeningNoInterview, "screeningNoInterview"},
        {T::NoAcknowledgment, "noAcknowledgment"},
    }};
};

/// @return the urgency whose raw value is @p raw (0, 1 or 2), or nullopt.
[[nodiscard]] inline std::optional<RecommendationUrgency> recommendationUrgencyFromRawValue(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<RecommendationUrgency>(raw);
}
