// SPDX-License-Identifier: MIT
#include "model/FocusArea.h"

#include "Utilities/Json.h"

// Converts a focus area to and from JSON; reading fills the struct by position, so the values
// there must follow the order in which the members are declared.
QJsonObject FocusArea::toJson() const
{
    return {{QStringLiteral("skill"), skill}, {QStringLiteral("reason"), reason}, {QStringLiteral("suggestedApproach"), suggestedApproach}};
}

FocusArea FocusArea::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("focus area"));
    return {Json::readString(o, QStringLiteral("skill")), Json::readString(o, QStringLiteral("reason")),
            Json::readString(o, QStringLiteral("suggestedApproach"))};
}
