// SPDX-License-Identifier: MIT
#include "model/SkillWeight.h"

#include "Utilities/Json.h"

// Converts a learned skill weight and its two counts to JSON and back.
QJsonObject SkillWeight::toJson() const
{
    return {{QStringLiteral("value"), value},
            {QStringLiteral("offeredWith"), offeredWith},
            {QStringLiteral("rejectedWith"), rejectedWith}};
}

SkillWeight SkillWeight::fromJson(const QJsonValue &v)
{
    const QJsonObject o = Json::toObject(v, QStringLiteral("skill weight"));
    // The two counts share a type and are filled by position, so swapping them would compile
    // unnoticed.
    return {Json::readDouble(o, QStringLiteral("value")), Json::readInt(o, QStringLiteral("offeredWith")),
            Json::readInt(o, QStringLiteral("rejectedWith"))};
}
