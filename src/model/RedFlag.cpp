// SPDX-License-Identifier: MIT
#include "model/RedFlag.h"

#include "Utilities/Json.h"

// Converts a red flag to a JSON object of three texts and back.
QJsonObject RedFlag::toJson() const
{
    return {{QStringLiteral("description"), description}, {QStringLiteral("source"), source}, {QStringLiteral("suggestedProbe"), suggestedProbe}};
}

RedFlag RedFlag::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("red flag"));
    // All three fields are strings filled by position, so a swapped order would still compile and
    // mix them up.
    return {Json::readString(o, QStringLiteral("description")), Json::readString(o, QStringLiteral("source")),
            Json::readString(o, QStringLiteral("suggestedProbe"))};
}
