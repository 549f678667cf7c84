// SPDX-License-Identifier: MIT
#include "model/CalibrationProfile.h"

#include "Utilities/Json.h"

// Converts a role's calibration to and from JSON, with the skill weights as a nested object keyed
// by skill, each converted by SkillWeight, and the counts and date beside it under key names both
// directions must share.
QJsonObject CalibrationProfile::toJson() const
{
    QJsonObject weights;
    for (auto it = skillWeights.cbegin(); it != skillWeights.cend(); ++it)
        weights.insert(it.key(), it.value().toJson());
    return {{QStringLiteral("skillWeights"), weights},
            {QStringLiteral("decisionCount"), decisionCount},
            {QStringLiteral("offeredCount"), offeredCount},
            {QStringLiteral("rejectedCount"), rejectedCount},
            {QStringLiteral("computedAt"), Json::dateValue(computedAt)}};
}

// Fills a local profile and returns it only at the end, so a throw on the way hands the caller
// nothing half-read. The three counts are taken as given and not compared with each other.
CalibrationProfile CalibrationProfile::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("calibration"));
    CalibrationProfile p;
    const QJsonObject weights = Json::readObject(o, QStringLiteral("skillWeights"));
    for (auto it = weights.begin(); it != weights.end(); ++it)
        p.skillWeights.insert(it.key(), SkillWeight::fromJson(it.value()));
    p.decisionCount = Json::readInt(o, QStringLiteral("decisionCount"));
    p.offeredCount = Json::readInt(o, QStringLiteral("offeredCount"));
    p.rejectedCount = Json::readInt(o, QStringLiteral("rejectedCount"));
    p.computedAt = Json::readDate(o, QStringLiteral("computedAt"));
    return p;
}
