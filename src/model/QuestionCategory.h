// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"

/// The kind of a suggested interview question.
enum class QuestionCategory { Technical, Behavioral, Probing, CulturalFit };

// Links each category to its raw text for JSON and its English text for display.
template<>
struct EnumTraits<QuestionCategory>
{
    // The two texts are independent: Probing is written as "probing" but shown as "Deep-dive", so
    // a display text can change without affecting saved data.
    static constexpr std::array<EnumCase<QuestionCategory>, 4> cases{{
        {QuestionCategory::Technical, "technical", QT_TRANSLATE_NOOP("VELQ", "Technical")},
        {QuestionCategory::Behavioral, "behavioral", QT_TRANSLATE_NOOP("VELQ", "Behavioral")},
        {QuestionCategory::Probing, "probing", QT_TRANSLATE_NOOP("VELQ", "Deep-dive")},
        {QuestionCategory::CulturalFit, "culturalFit", QT_TRANSLATE_NOOP("VELQ", "Culture & Values")},
    }};
};
