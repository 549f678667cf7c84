// SPDX-License-Identifier: MIT
#include "model/SkillMatch.h"

#include "Utilities/Json.h"

// Converts a skill match to JSON and back; evidence and sourceSkill are optional.
QJsonObject SkillMatch::toJson() const
{
    QJsonObject o{{QStringLiteral("skill"), skill}, {QStringLiteral("found"), found}, {QStringLiteral("confidence"), confidence}};
    Json::putOptional(o, QStringLiteral("evidence"), evidence);
    // An absent source skill must stay absent, not become an empty text, since sourceName() falls
    // back to the skill only when there is no value.
    Json::putOptional(o, QStringLiteral("sourceSkill"), sourceSkill);
    return o;
}

SkillMatch SkillMatch::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("skill match"));
    return {Json::readString(o, QStringLiteral("skill")), Json::readBool(o, QStringLiteral("found")),
            Json::readDouble(o, QStringLiteral("confidence")), Json::readOptionalString(o, QStringLiteral("evidence")),
            Json::readOptionalString(o, QStringLiteral("sourceSkill"))};
}
