// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

// The enumerations of live insights. Stored JSON holds their raw texts, except the
// urgency, which is stored as the number 0, 1 or 2.

/// The kind of an insight.
enum class InsightType { FollowUp, Contradiction, ResumeMatch, Flag };

/// How pressing an insight is; ordered low < medium < high by raw value.
enum class InsightUrgency : int { Low = 0, Medium = 1, High = 2 };

/// The outcome of a claim check.
enum class InsightVerdict { Confirmed, Mismatch, Uncertain };

/// The role of one step of an insight's reasoning chain.
enum class AgentStepKind { Listening, Detected, CrossRef, Analyzing, Verdict, Suggestion };

template<>
struct EnumTraits<InsightType>
{
    static constexpr std::array<EnumCase<InsightType>, 4> cases{{
        {InsightType::FollowUp, "followUp"},
        {InsightType::Contradiction, "contradiction"},
        {InsightType::ResumeMatch, "resumeMatch"},
        {InsightType::Flag, "flag"},
    }};
};

template<>
struct EnumTraits<InsightVerdict>
{
    static constexpr std::array<EnumCase<InsightVerdict>, 3> cases{{
        {InsightVerdict::Confirmed, "confirmed"},
        {InsightVerdict::Mismatch, "mismatch"},
        {InsightVerdict::Uncertain, "uncertain"},
    }};
};

template<>
struct EnumTraits<AgentStepKind>
{
    static constexpr std::array<EnumCase<AgentStepKind>, 6> cases{{
        {AgentStepKind::Listening, "listening"},
        {AgentStepKind::Detected, "detected"},
        {AgentStepKind::CrossRef, "crossRef"},
        {AgentStepKind::Analyzing, "analyzing"},
        {AgentStepKind::Verdict, "verdict"},
        {AgentStepKind::Suggestion, "suggestion"},
    }};
};

/// @return the urgency whose raw value is @p raw (0, 1 or 2), or nullopt.
[[nodiscard]] inline std::optional<InsightUrgency> insightUrgencyFromRawValue(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<InsightUrgency>(raw);
}
