// SPDX-License-Identifier: MIT
#include "model/MeetingInfo.h"

#include "Utilities/Json.h"

// Converts one call detection to a JSON object and back under the same five keys, with both enums
// written as their raw texts.
QJsonObject MeetingInfo::toJson() const
{
    return {{QStringLiteral("platform"), rawValue(platform)},
            {QStringLiteral("participantCount"), participantCount},
            {QStringLiteral("connectionQuality"), rawValue(connectionQuality)},
            {QStringLiteral("detectedAt"), Json::dateValue(detectedAt)},
            {QStringLiteral("participants"), Json::stringArray(participants)}};
}

MeetingInfo MeetingInfo::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("meeting"));
    // The values fill the struct by position, so they must stay in the order in which MeetingInfo
    // declares its members.
    return {readEnum<MeetingPlatform>(o, QStringLiteral("platform")), Json::readInt(o, QStringLiteral("participantCount")),
            readEnum<ConnectionQuality>(o, QStringLiteral("connectionQuality")), Json::readDate(o, QStringLiteral("detectedAt")),
            Json::readStringArray(o, QStringLiteral("participants"))};
}
