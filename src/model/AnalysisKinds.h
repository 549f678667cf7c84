// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

/// The candidate's overall fit after an interview.
enum class FitLevel { StrongFit, GoodFit, PartialFit, NotAFit };

/// The rating of the interviewer's own performance.
enum class InterviewerRating { Excellent, Good, NeedsImprovement, Poor };

// Pairs each level with its raw text and a label. QT_TRANSLATE_NOOP only marks the label for
// extraction and leaves it in English, so the translation has to be looked up where the label is
// shown.
template<>
struct EnumTraits<FitLevel>
{
    // The size is written out, so a fifth level needs a larger count as well as its own row.
    static constexpr std::array<EnumCase<FitLevel>, 4> cases{{
        {FitLevel::StrongFit, "strongFit", QT_TRANSLATE_NOOP("VELQ", "Strong Fit")},
        {FitLevel::GoodFit, "goodFit", QT_TRANSLATE_NOOP("VELQ", "Good Fit")},
        {FitLevel::PartialFit, "partialFit", QT_TRANSLATE_NOOP("VELQ", "Partial Fit")},
        {FitLevel::NotAFit, "notAFit", QT_TRANSLATE_NOOP("VELQ", "Not the right match")},
    }};
};

// Label and raw text are independent: NeedsImprovement is "needsImprovement" as raw text but "Room
// to grow" as label, so rewording a label leaves the raw text valid.
template<>
struct EnumTraits<InterviewerRating>
{
    static constexpr std::array<EnumCase<InterviewerRating>, 4> cases{{
        {InterviewerRating::Excellent, "excellent", QT_TRANSLATE_NOOP("VELQ", "Excellent")},
        {InterviewerRating::Good, "good", QT_TRANSLATE_NOOP("VELQ", "Good")},
        {InterviewerRating::NeedsImprovement, "needsImprovement", QT_TRANSLATE_NOOP("VELQ", "Room to grow")},
        {InterviewerRating::Poor, "poor", QT_TRANSLATE_NOOP("VELQ", "Needs work")},
    }};
};
