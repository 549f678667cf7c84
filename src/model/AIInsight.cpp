// SPDX-License-Identifier: MIT
#include "model/AIInsight.h"

#include "Utilities/Json.h"

#include <QJsonDocument>

// Converts insights to JSON and back, singly or as a whole list in bytes. encodeList() and
// decodeList() wrap toJson() and fromJson(), which in turn hand each agent step to AgentStep. The
// two directions share no key table: a key renamed or added in one must be changed in the other,
// or the field is lost on the way through. Decoding checks enumerated values, and an unknown
// urgency ends it with an exception.
QJsonObject AIInsight::toJson() const
{
    QJsonObject o;
    // QJsonObject keeps its keys sorted, so the order of these inserts does not affect the output.
    o.insert(QStringLiteral("id"), Json::uuidValue(id));
    o.insert(QStringLiteral("type"), rawValue(type));
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("body"), body);
    Json::putOptional(o, QStringLiteral("citation"), citation);
    Json::putOptional(o, QStringLiteral("citationSegmentId"), citationSegmentId);
    o.insert(QStringLiteral("timestamp"), Json::dateValue(timestamp));
    // Stored as a number, unlike the type and verdict, which go through rawValue(). Renumbering
    // the enumerators would change the meaning of stored insights.
    o.insert(QStringLiteral("urgency"), static_cast<int>(urgency));
    Json::putOptional(o, QStringLiteral("verdict"), verdict, [](InsightVerdict v) { return QJsonValue(rawValue(v)); });
    Json::putOptional(o, QStringLiteral("highlightedQuote"), highlightedQuote);
    Json::putOptional(o, QStringLiteral("reasoning"), reasoning);
    o.insert(QStringLiteral("references"), Json::stringArray(references));
    o.insert(QStringLiteral("keywords"), Json::stringArray(keywords));
    QJsonArray steps;
    for (const AgentStep &s : agentSteps)
        steps.append(s.toJson());
    // Written even when there are no steps, as an empty array; fromJson() reads this key with the
    // plain array reader, not an optional one.
    o.insert(QStringLiteral("agentSteps"), steps);
    Json::putOptional(o, QStringLiteral("originalTitle"), originalTitle);
    Json::putOptional(o, QStringLiteral("originalBody"), originalBody);
    Json::putOptional(o, QStringLiteral("originalReasoning"), originalReasoning);
    Json::putOptional(o, QStringLiteral("sourceLanguageCode"), sourceLanguageCode);
    Json::putOptional(o, QStringLiteral("displayLanguageCode"), displayLanguageCode);
    Json::putOptional(o, QStringLiteral("translationStatus"), translationStatus);
    return o;
}

AIInsight AIInsight::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::toObject(value, QStringLiteral("insight"));
    AIInsight i;
    // An insight without an id gets a fresh random one, so decoding the same bytes twice gives two
    // different ids. Code that matches insights by id must keep the decoded object or save it
    // again.
    i.id = Json::readOptionalUuid(o, QStringLiteral("id")).value_or(QUuid::createUuid());
    i.type = readEnum<InsightType>(o, QStringLiteral("type"));
    i.title = Json::readString(o, QStringLiteral("title"));
    i.body = Json::readString(o, QStringLiteral("body"));
    i.citation = Json::readOptionalString(o, QStringLiteral("citation"));
    i.citationSegmentId = Json::readOptionalString(o, QStringLiteral("citationSegmentId"));
    i.timestamp = Json::readDate(o, QStringLiteral("timestamp"));
    // Kept at 64 bits until it is checked, so a large number cannot be narrowed into a valid
    // level. A 3 maps to no level and throws, rather than falling back to a default.
    const qint64 urgency = Json::readInt(o, QStringLiteral("urgency"));
    const auto level = insightUrgencyFromRawValue(urgency);
    if (!level)
        throw Json::JsonError(QStringLiteral("\"urgency\": %1 is not 0, 1 or 2").arg(urgency));
    i.urgency = *level;
    // Goes through the enum reader, whereas translationStatus below is taken as plain text and not
    // checked against known values.
    i.verdict = readOptionalEnum<InsightVerdict>(o, QStringLiteral("verdict"));
    i.highlightedQuote = Json::readOptionalString(o, QStringLiteral("highlightedQuote"));
    i.reasoning = Json::readOptionalString(o, QStringLiteral("reasoning"));
    i.references = Json::readStringArray(o, QStringLiteral("references"));
    i.keywords = Json::readStringArray(o, QStringLiteral("keywords"));
    // Each element is decoded by AgentStep::fromJson, the counterpart of the loop in toJson().
    i.agentSteps = Json::decodeArray<AgentStep>(Json::readArray(o, QStringLiteral("agentSteps")), &AgentStep::fromJson);
    i.originalTitle = Json::readOptionalString(o, QStringLiteral("originalTitle"));
    i.originalBody = Json::readOptionalString(o, QStringLiteral("originalBody"));
    i.originalReasoning = Json::readOptionalString(o, QStringLiteral("originalReasoning"));
    i.sourceLanguageCode = Json::readOptionalString(o, QStringLiteral("sourceLanguageCode"));
    i.displayLanguageCode = Json::readOptionalString(o, QStringLiteral("displayLanguageCode"));
    i.translationStatus = Json::readOptionalString(o, QStringLiteral("translationStatus"));
    return i;
}

QByteArray AIInsight::encodeList(const QList<AIInsight> &insights)
{
    QJsonArray array;
    for (const AIInsight &i : insights)
        array.append(i.toJson());
    // Compact form, without line breaks or indentation; an empty list gives "[]".
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<AIInsight> AIInsight::decodeList(const QByteArray &bytes)
{
    // Expects an array at the top level, as encodeList() writes it, not a single insight object.
    return Json::decodeArray<AIInsight>(Json::parseArray(bytes), &AIInsight::fromJson);
}
