// SPDX-License-Identifier: MIT
#include "model/StepCitation.h"

#include "Utilities/Json.h"

// Converts a citation to a JSON object and back under the same four keys, with the Json helpers
// handling the optional ones.
QJsonObject StepCitation::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), Json::uuidValue(id));
    o.insert(QStringLiteral("source"), source);
    Json::putOptional(o, QStringLiteral("quote"), quote);
    Json::putOptional(o, QStringLiteral("detail"), detail);
    return o;
}

StepCitation StepCitation::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("citation"));
    StepCitation c;
    // An object without an id gets a different one at each reading, so the id is stable only once
    // the citation has been written back.
    c.id = Json::readOptionalUuid(o, QStringLiteral("id")).value_or(QUuid::createUuid());
    c.source = Json::readString(o, QStringLiteral("source"));
    c.quote = Json::readOptionalString(o, QStringLiteral("quote"));
    c.detail = Json::readOptionalString(o, QStringLiteral("detail"));
    return c;
}
