// SPDX-License-Identifier: MIT
#include "model/MatchResult.h"

#include "Utilities/Json.h"

// Converts an assessment to a JSON object and back, using the same six keys both ways, so a key
// renamed in one method must be renamed in the other. Each skill match is handed to SkillMatch,
// and the recommendation travels as its raw text, such as "strong_match", not as a number.
QJsonObject MatchResult::toJson() const
{
    QJsonArray matches;
    for (const SkillMatch &m : skillMatches)
        matches.append(m.toJson());
    return {{QStringLiteral("overallScore"), overallScore},
            {QStringLiteral("skillMatches"), matches},
            {QStringLiteral("skillGaps"), Json::stringArray(skillGaps)},
            {QStringLiteral("standoutFactors"), Json::stringArray(standoutFactors)},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("recommendation"), rawValue(recommendation)}};
}

MatchResult MatchResult::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("match result"));
    MatchResult r;
    r.overallScore = Json::readInt(o, QStringLiteral("overallScore"));
    r.skillMatches = Json::decodeArray<SkillMatch>(Json::readArray(o, QStringLiteral("skillMatches")), &SkillMatch::fromJson);
    r.skillGaps = Json::readStringArray(o, QStringLiteral("skillGaps"));
    r.standoutFactors = Json::readStringArray(o, QStringLiteral("standoutFactors"));
    r.summary = Json::readString(o, QStringLiteral("summary"));
    // Read as its own key, not derived from the overallScore read above, so the stored band is
    // kept whatever the score is.
    r.recommendation = readEnum<Recommendation>(o, QStringLiteral("recommendation"));
    return r;
}
