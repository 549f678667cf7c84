// SPDX-License-Identifier: MIT
#include "model/SchedulingSuggestion.h"

#include "Utilities/Json.h"

// Converts a suggested interview start to JSON and back, with the id and date passing through the
// Json helpers for their types. The urgency label is the one optional value.
QJsonObject SchedulingSuggestion::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), Json::uuidValue(id)},
                  {QStringLiteral("date"), Json::dateValue(date)},
                  {QStringLiteral("confidence"), confidence},
                  {QStringLiteral("reasons"), Json::stringArray(reasons)}};
    Json::putOptional(o, QStringLiteral("urgencyLabel"), urgencyLabel);
    return o;
}

SchedulingSuggestion SchedulingSuggestion::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("suggestion"));
    // Values fill the struct in declaration order. The stored id takes the place of the freshly
    // generated default, so a suggestion keeps its identity across a round trip.
    return {Json::readUuid(o, QStringLiteral("id")), Json::readDate(o, QStringLiteral("date")),
            Json::readDouble(o, QStringLiteral("confidence")), Json::readStringArray(o, QStringLiteral("reasons")),
            Json::readOptionalString(o, QStringLiteral("urgencyLabel"))};
}
