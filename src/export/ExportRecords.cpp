// SPDX-License-Identifier: MIT
#include "export/ExportRecords.h"

#include "Utilities/Json.h"

#include <QJsonArray>

namespace {

template<typename Record>
ExportJsonValue arrayOf(const QList<Record> &records)
{
    ExportJsonValue::Array out;
    out.reserve(std::size_t(records.size()));
    for (const Record &r : records)
        out.push_back(r.toJson());
    return ExportJsonValue(std::move(out));
}

/// An export date: ISO 8601 text.
QDateTime readIsoDate(const QJsonObject &o, const QString &key)
{
    const QString text = Json::readString(o, key);
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw Json::JsonError(QStringLiteral("\"%1\": \"%2\" is not an ISO 8601 date").arg(key, text));
    return date.toUTC();
}

std::optional<QDateTime> readOptionalIsoDate(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return readIsoDate(o, key);
}

template<typename Record>
QList<Record> readRecords(const QJsonObject &o, const QString &key)
{
    QList<Record> out;
    for (const QJsonValue &element : Json::readArray(o, key))
        out.append(Record::fromJson(Json::toObject(element, key)));
    return out;
}

} // namespace

ExportJsonValue ExportableStepCitation::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insert(QStringLiteral("source"), source);
    o.insertOptional(QStringLiteral("quote"), quote);
    o.insertOptional(QStringLiteral("detail"), detail);
    return o;
}

ExportJsonValue ExportableAgentStep::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insert(QStringLiteral("kind"), kind);
    o.insert(QStringLiteral("label"), label);
    o.insertOptional(QStringLiteral("detail"), detail);
    o.insert(QStringLiteral("keywords"), keywords);
    o.insertOptional(QStringLiteral("reasoning"), reasoning);
    o.insert(QStringLiteral("citations"), arrayOf(citations));
    return o;
}

ExportJsonValue ExportableInsight::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("body"), body);
    o.insert(QStringLiteral("urgency"), urgency);
    o.insertOptional(QStringLiteral("verdict"), verdict);
    o.insert(QStringLiteral("timestamp"), timestamp);
    o.insert(QStringLiteral("keywords"), keywords);
    o.insertOptional(QStringLiteral("highlightedQuote"), highlightedQuote);
    o.insertOptional(QStringLiteral("reasoning"), reasoning);
    o.insertOptional(QStringLiteral("citation"), citation);
    o.insert(QStringLiteral("references"), references);
    o.insert(QStringLiteral("agentSteps"), arrayOf(agentSteps));
    return o;
}

ExportJsonValue ExportableSegment::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insertOptional(QStringLiteral("externalId"), externalId);
    o.insert(QStringLiteral("speakerId"), speakerId);
    o.insert(QStringLiteral("speakerName"), speakerName);
    o.insert(QStringLiteral("text"), text);
    o.insert(QStringLiteral("originalText"), originalText);
    o.insert(QStringLiteral("displayText"), displayText);
    o.insertOptional(QStringLiteral("sourceLanguageCode"), sourceLanguageCode);
    o.insertOptional(QStringLiteral("displayLanguageCode"), displayLanguageCode);
    o.insert(QStringLiteral("translationStatus"), translationStatus);
    o.insert(QStringLiteral("startTime"), startTime);
    o.insertOptional(QStringLiteral("endTime"), endTime);
    o.insertOptional(QStringLiteral("confidence"), confidence);
    o.insert(QStringLiteral("isFinal"), isFinal);
    o.insert(QStringLiteral("isEdited"), isEdited);
    o.insertOptional(QStringLiteral("editedAt"), editedAt);
    return o;
}

ExportJsonValue ExportableSpeakerNames::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insert(QStringLiteral("system"), system);
    o.insert(QStringLiteral("microphone"), microphone);
    o.insert(QStringLiteral("unknown"), unknown);
    return o;
}

ExportJsonValue ExportableInterview::toJson() const
{
    ExportJsonValue o = ExportJsonValue::object();
    o.insertOptional(QStringLiteral("syncID"), syncID);
    o.insertOptional(QStringLiteral("title"), title);
    o.insertOptional(QStringLiteral("candidateName"), candidateName);
    o.insertOptional(QStringLiteral("organizationName"), organizationName);
    o.insertOptional(QStringLiteral("postingTitle"), postingTitle);
    o.insertOptional(QStringLiteral("folderName"), folderName);
    o.insert(QStringLiteral("status"), status);
    o.insert(QStringLiteral("isArchived"), isArchived);
    o.insert(QStringLiteral("createdAt"), createdAt);
    o.insert(QStringLiteral("updatedAt"), updatedAt);
    o.insertOptional(QStringLiteral("scheduledAt"), scheduledAt);
    o.insertOptional(QStringLiteral("roundNumber"), roundNumber);
    o.insert(QStringLiteral("speakerNames"), speakerNames.toJson());
    o.insertOptional(QStringLiteral("resumeText"), resumeText);
    o.insert(QStringLiteral("segments"), arrayOf(segments));
    o.insert(QStringLiteral("insights"), arrayOf(insights));
    // The analyses keep the form they are stored in: their own keys, enumerations as raw
    // texts; a fit that was not judged is left out rather than written as null.
    if (analysis)
        o.insert(QStringLiteral("analysis"), ExportJsonValue::fromQJson(analysis->toJson()));
    if (interviewerAnalysis)
        o.insert(QStringLiteral("interviewerAnalysis"), ExportJsonValue::fromQJson(interviewerAnalysis->toJson()));
    return o;
}

ExportableStepCitation ExportableStepCitation::fromJson(const QJsonObject &o)
{
    return {Json::readString(o, QStringLiteral("source")), Json::readOptionalString(o, QStringLiteral("quote")),
            Json::readOptionalString(o, QStringLiteral("detail"))};
}

ExportableAgentStep ExportableAgentStep::fromJson(const QJsonObject &o)
{
    ExportableAgentStep r;
    r.kind = Json::readString(o, QStringLiteral("kind"));
    r.label = Json::readString(o, QStringLiteral("label"));
    r.detail = Json::readOptionalString(o, QStringLiteral("detail"));
    r.keywords = Json::readStringArray(o, QStringLiteral("keywords"));
    r.reasoning = Json::readOptionalString(o, QStringLiteral("reasoning"));
    r.citations = readRecords<ExportableStepCitation>(o, QStringLiteral("citations"));
    return r;
}

ExportableInsight ExportableInsight::fromJson(const QJsonObject &o)
{
    ExportableInsight r;
    r.type = Json::readString(o, QStringLiteral("type"));
    r.title = Json::readString(o, QStringLiteral("title"));
    r.body = Json::readString(o, QStringLiteral("body"));
    r.urgency = Json::readString(o, QStringLiteral("urgency"));
    r.verdict = Json::readOptionalString(o, QStringLiteral("verdict"));
    r.timestamp = readIsoDate(o, QStringLiteral("timestamp"));
    r.keywords = Json::readStringArray(o, QStringLiteral("keywords"));
    r.highlightedQuote = Json::readOptionalString(o, QStringLiteral("highlightedQuote"));
    r.reasoning = Json::readOptionalString(o, QStringLiteral("reasoning"));
    r.citation = Json::readOptionalString(o, QStringLiteral("citation"));
    r.references = Json::readStringArray(o, QStringLiteral("references"));
    r.agentSteps = readRecords<ExportableAgentStep>(o, QStringLiteral("agentSteps"));
    return r;
}

ExportableSegment ExportableSegment::fromJson(const QJsonObject &o)
{
    ExportableSegment r;
    r.externalId = Json::readOptionalString(o, QStringLiteral("externalId"));
    r.speakerId = Json::readString(o, QStringLiteral("speakerId"));
    r.speakerName = Json::readString(o, QStringLiteral("speakerName"));
    r.text = Json::readString(o, QStringLiteral("text"));
    r.originalText = Json::readString(o, QStringLiteral("originalText"));
    r.displayText = Json::readString(o, QStringLiteral("displayText"));
    r.sourceLanguageCode = Json::readOptionalString(o, QStringLiteral("sourceLanguageCode"));
    r.displayLanguageCode = Json::readOptionalString(o, QStringLiteral("displayLanguageCode"));
    r.translationStatus = Json::readString(o, QStringLiteral("translationStatus"));
    r.startTime = Json::readDouble(o, QStringLiteral("startTime"));
    r.endTime = Json::readOptionalDouble(o, QStringLiteral("endTime"));
    r.confidence = Json::readOptionalDouble(o, QStringLiteral("confidence"));
    r.isFinal = Json::readBool(o, QStringLiteral("isFinal"));
    r.isEdited = Json::readBool(o, QStringLiteral("isEdited"));
    r.editedAt = readOptionalIsoDate(o, QStringLiteral("editedAt"));
    return r;
}

ExportableSpeakerNames ExportableSpeakerNames::fromJson(const QJsonObject &o)
{
    return {Json::readString(o, QStringLiteral("system")), Json::readString(o, QStringLiteral("microphone")),
            Json::readString(o, QStringLiteral("unknown"))};
}

ExportableInterview ExportableInterview::fromJson(const QJsonObject &o)
{
    ExportableInterview r;
    r.syncID = Json::readOptionalString(o, QStringLiteral("syncID"));
    r.title = Json::readOptionalString(o, QStringLiteral("title"));
    r.candidateName = Json::readOptionalString(o, QStringLiteral("candidateName"));
    r.organizationName = Json::readOptionalString(o, QStringLiteral("organizationName"));
    r.postingTitle = Json::readOptionalString(o, QStringLiteral("postingTitle"));
    r.folderName = Json::readOptionalString(o, QStringLiteral("folderName"));
    r.status = Json::readString(o, QStringLiteral("status"));
    r.isArchived = Json::readBool(o, QStringLiteral("isArchived"));
    r.createdAt = readIsoDate(o, QStringLiteral("createdAt"));
    r.updatedAt = readIsoDate(o, QStringLiteral("updatedAt"));
    r.scheduledAt = readOptionalIsoDate(o, QStringLiteral("scheduledAt"));
    r.roundNumber = Json::readOptionalInt(o, QStringLiteral("roundNumber"));
    r.speakerNames = ExportableSpeakerNames::fromJson(Json::readObject(o, QStringLiteral("speakerNames")));
    r.resumeText = Json::readOptionalString(o, QStringLiteral("resumeText"));
    r.segments = readRecords<ExportableSegment>(o, QStringLiteral("segments"));
    r.insights = readRecords<ExportableInsight>(o, QStringLiteral("insights"));
    // An analysis written without a judged fit has no "overallFit": read as not judged.
    if (const auto analysis = Json::readOptionalObject(o, QStringLiteral("analysis"))) {
        QJsonObject withFit = *analysis;
        if (!withFit.contains(QStringLiteral("overallFit")))
            withFit.insert(QStringLiteral("overallFit"), QJsonValue::Null);
        r.analysis = InterviewAnalysis::fromJson(withFit);
    }
    if (const auto analysis = Json::readOptionalObject(o, QStringLiteral("interviewerAnalysis")))
        r.interviewerAnalysis = InterviewerAnalysis::fromJson(*analysis);
    return r;
}
