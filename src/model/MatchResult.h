// SPDX-License-Identifier: MIT
#pragma once

#include "model/RawEnum.h"
#include "model/SkillMatch.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

/// @brief The assessment of one candidate's résumé against one role.
struct MatchResult
{
    /// The recommendation band; the producer sets it together with the score.
    enum class Recommendation { StrongMatch, GoodMatch, PartialMatch, WeakMatch };

    qint64 overallScore = 0;
    QList<SkillMatch> skillMatches;
    QStringList skillGaps;
    QStringList standoutFactors;
    QString summary;
    Recommendation recommendation = Recommendation::PartialMatch;

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required. @throws Json::JsonError.
    [[nodiscard]] static MatchResult fromJson(const QJsonValue &value);
};

template<>
struct EnumTraits<MatchResult::Recommendation>
{
    using R = MatchResult::Recommendation;
    static constexpr std::array<EnumCase<R>, 4> cases{{
        {R::StrongMatch, "strong_match", QT_TRANSLATE_NOOP("VELQ", "Strong Match")},
        {R::GoodMatch, "good_match", QT_TRANSLATE_NOOP("VELQ", "Good Match")},
        {R::PartialMatch, "partial_match", QT_TRANSLATE_NOOP("VELQ", "Partial Match")},
        {R::WeakMatch, "weak_match", QT_TRANSLATE_NOOP("VELQ", "Light match")},
    }};
};
