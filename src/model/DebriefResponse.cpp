// SPDX-License-Identifier: MIT
#include "model/DebriefResponse.h"

#include "Utilities/Json.h"

// Converts a debrief answer to and from JSON under the same three keys, leaving each citation to
// its own type; a key renamed in one direction must be renamed in the other, or written answers no
// longer read back.
QJsonObject DebriefResponse::toJson() const
{
    QJsonArray list;
    for (const DebriefCitation &c : citations)
        list.append(c.toJson());
    return {{QStringLiteral("answer"), answer}, {QStringLiteral("citations"), list}, {QStringLiteral("confidence"), confidence}};
}

DebriefResponse DebriefResponse::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("debrief answer"));
    DebriefResponse r;
    r.answer = Json::readString(o, QStringLiteral("answer"));
    r.citations = Json::decodeArray<DebriefCitation>(Json::readArray(o, QStringLiteral("citations")), &DebriefCitation::fromJson);
    r.confidence = Json::readString(o, QStringLiteral("confidence"));
    return r;
}
