// SPDX-License-Identifier: MIT
#include "model/AgentStep.h"

#include "Utilities/Json.h"

// Converts one reasoning step to and from a JSON object, leaving each citation to StepCitation's
// own conversion; both directions spell out the same key names, so a key renamed in one must be
// renamed in the other.
QJsonObject AgentStep::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), Json::uuidValue(id));
    o.insert(QStringLiteral("kind"), rawValue(kind));
    o.insert(QStringLiteral("label"), label);
    Json::putOptional(o, QStringLiteral("detail"), detail);
    o.insert(QStringLiteral("keywords"), Json::stringArray(keywords));
    Json::putOptional(o, QStringLiteral("reasoning"), reasoning);
    QJsonArray list;
    for (const StepCitation &c : citations)
        list.append(c.toJson());
    o.insert(QStringLiteral("citations"), list);
    return o;
}

AgentStep AgentStep::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("step"));
    AgentStep s;
    // The new id is made per read, so reading the same id-less JSON twice gives two steps with
    // different ids.
    s.id = Json::readOptionalUuid(o, QStringLiteral("id")).value_or(QUuid::createUuid());
    s.kind = readEnum<AgentStepKind>(o, QStringLiteral("kind"));
    s.label = Json::readString(o, QStringLiteral("label"));
    s.detail = Json::readOptionalString(o, QStringLiteral("detail"));
    s.keywords = Json::readStringArray(o, QStringLiteral("keywords"));
    s.reasoning = Json::readOptionalString(o, QStringLiteral("reasoning"));
    // No array leaves the list empty; toJson() still writes an empty list as an array, so both
    // forms read back alike.
    if (const auto citations = Json::readOptionalArray(o, QStringLiteral("citations")))
        s.citations = Json::decodeArray<StepCitation>(*citations, &StepCitation::fromJson);
    return s;
}
