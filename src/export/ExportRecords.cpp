// SPDX-License-Identifier: MIT
#include "export/ExportRecords.h"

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
