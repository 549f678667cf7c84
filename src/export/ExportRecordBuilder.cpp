// SPDX-License-Identifier: MIT
#include "export/ExportRecordBuilder.h"

#include "Utilities/Clock.h"
#include "Utilities/NextTurn.h"
#include "model/AIInsight.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "model/Organization.h"
#include "model/TranscriptSegment.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace InterviewExport {

namespace {

QString urgencyRaw(InsightUrgency urgency)
{
    switch (urgency) {
    case InsightUrgency::Low: return QStringLiteral("low");
    case InsightUrgency::Medium: return QStringLiteral("medium");
    case InsightUrgency::High: return QStringLiteral("high");
    }
    return QStringLiteral("low");
}

ExportableStepCitation makeCitation(const StepCitation &citation)
{
    return ExportableStepCitation{citation.source, citation.quote, citation.detail};
}

ExportableAgentStep makeStep(const AgentStep &step)
{
    ExportableAgentStep out;
    out.kind = rawValue(step.kind);
    out.label = step.label;
    out.detail = step.detail;
    out.keywords = step.keywords;
    out.reasoning = step.reasoning;
    out.citations.reserve(step.citations.size());
    for (const StepCitation &c : step.citations)
        out.citations.append(makeCitation(c));
    return out;
}

} // namespace

void sortTranscriptSegments(QList<TranscriptSegment *> &segments)
{
    // Each start time read once (a stored value is read through its variant); the sort then
    // compares numbers. A strict weak order even for a start time that is not a number, which
    // the plain comparison would leave unordered against everything.
    std::vector<std::pair<double, TranscriptSegment *>> keyed;
    keyed.reserve(std::size_t(segments.size()));
    for (TranscriptSegment *segment : std::as_const(segments))
        keyed.emplace_back(segment->startTime(), segment);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (std::isnan(a.first))
            return false;
        return std::isnan(b.first) || a.first < b.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        segments[qsizetype(i)] = keyed[i].second;
}

QList<TranscriptSegment *> transcriptInOrder(const Interview &interview)
{
    QList<TranscriptSegment *> segments = interview.segments();
    sortTranscriptSegments(segments);
    return segments;
}

std::optional<double> exportedConfidence(const TranscriptSegment &segment)
{
    const std::optional<double> confidence = segment.confidence();
    if (!confidence || !std::isfinite(*confidence))
        return std::nullopt;
    return confidence;
}

ExportableSegment makeExportableSegment(const TranscriptSegment &segment, const QString &speakerName)
{
    ExportableSegment out;
    out.externalId = segment.externalId();
    out.speakerId = segment.speakerId();
    out.speakerName = speakerName;
    out.text = segment.text();
    out.originalText = segment.originalText();
    out.displayText = segment.displayText();
    out.sourceLanguageCode = segment.sourceLanguageCode();
    out.displayLanguageCode = segment.displayLanguageCode();
    out.translationStatus = segment.translationStatusRaw();
    out.startTime = segment.startTime();
    out.endTime = segment.endTime();
    out.confidence = exportedConfidence(segment);
    out.isFinal = segment.isFinal();
    out.isEdited = segment.isEdited();
    out.editedAt = segment.editedAt();
    return out;
}

ExportableInsight makeExportableInsight(const AIInsight &insight)
{
    ExportableInsight out;
    out.type = rawValue(insight.type);
    out.title = insight.title;
    out.body = insight.body;
    out.urgency = urgencyRaw(insight.urgency);
    if (insight.verdict)
        out.verdict = rawValue(*insight.verdict);
    out.timestamp = insight.timestamp;
    out.keywords = insight.keywords;
    out.highlightedQuote = insight.highlightedQuote;
    out.reasoning = insight.reasoning;
    out.citation = insight.citation;
    out.references = insight.references;
    out.agentSteps.reserve(insight.agentSteps.size());
    for (const AgentStep &step : insight.agentSteps)
        out.agentSteps.append(makeStep(step));
    return out;
}

ExportableInterview makeExportableInterview(const Interview &interview)
{
    ExportableInterview out = makeExportableInterviewWithoutSegments(interview);
    const QList<TranscriptSegment *> segments = transcriptInOrder(interview);
    out.segments.reserve(segments.size());
    for (const TranscriptSegment *segment : segments)
        out.segments.append(makeExportableSegment(*segment, interview.speakerDisplayName(segment->speakerId())));
    return out;
}

ExportableInterview makeExportableInterviewWithoutSegments(const Interview &interview)
{
    ExportableInterview out;
    out.syncID = interview.syncID();
    out.title = interview.title();
    out.candidateName = interview.candidateName();
    if (const Organization *organization = interview.organization())
        out.organizationName = organization->name();
    if (const JobPosting *posting = interview.jobPosting())
        out.postingTitle = posting->title();
    if (const InterviewFolder *folder = interview.folder())
        out.folderName = folder->name();
    out.status = interview.statusRaw();
    out.isArchived = interview.isArchived();
    out.createdAt = interview.createdAt();
    out.updatedAt = interview.updatedAt();
    out.scheduledAt = interview.scheduledAt();
    out.roundNumber = interview.roundNumber();
    out.speakerNames = ExportableSpeakerNames{interview.speakerNameSystem(), interview.speakerNameMicrophone(),
                                              interview.speakerNameUnknown()};
    out.resumeText = interview.resumeText();
    const QList<AIInsight> insights = interview.insights();
    out.insights.reserve(insights.size());
    for (const AIInsight &insight : insights)
        out.insights.append(makeExportableInsight(insight));
    out.analysis = interview.analysis();
    out.interviewerAnalysis = interview.interviewerAnalysis();
    return out;
}

QCoro::Task<std::optional<ExportableInterview>> makeExportableInterviewInSlices(QPointer<Interview> interview,
                                                                                 const Clock *clock,
                                                                                 std::chrono::milliseconds slice)
{
    if (!interview)
        co_return std::nullopt;
    // The records stay readable while their context lives, deleted or not.
    const QPointer<ModelContext> context(interview->modelContext());
    std::optional<ExportableInterview> out = makeExportableInterviewWithoutSegments(*interview);
    const QList<TranscriptSegment *> segments = transcriptInOrder(*interview);
    out->segments.reserve(segments.size());
    qint64 sliceStart = clock->monotonicMs();
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // The clock is read once every few hundred segments: a copy takes about a microsecond.
        if (i % 256 == 255 && clock->monotonicMs() - sliceStart >= slice.count()) {
            co_await NextTurn::wait();
            if (!interview || !context)
                co_return std::nullopt;
            sliceStart = clock->monotonicMs();
        }
        const TranscriptSegment &segment = *segments.at(i);
        out->segments.append(makeExportableSegment(segment, interview->speakerDisplayName(segment.speakerId())));
    }
    co_return out;
}

QByteArray encodeInterviewJSON(const Interview &interview)
{
    return ExportJsonWriter::encode(makeExportableInterview(interview).toJson());
}

std::optional<QByteArray> exportInterviewJSON(const Interview &interview)
{
    try {
        return encodeInterviewJSON(interview);
    } catch (const ExportEncodingError &) {
        return std::nullopt;
    }
}

QString formatExportTimestamp(double milliseconds)
{
    // Whole seconds, cut toward zero; a time that is not a number or that is negative counts
    // as 0, one beyond the 64-bit range as its largest value.
    qint64 seconds = 0;
    const double whole = std::trunc(milliseconds / 1000.0);
    if (whole >= 9.2e18)
        seconds = std::numeric_limits<qint64>::max();
    else if (whole > 0)
        seconds = qint64(whole);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString fixedNumber(double value, int decimals)
{
    // Not printf: the application runs under the user's locale, whose decimal separator
    // printf would take.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString insightUrgencyLabel(InsightUrgency urgency)
{
    switch (urgency) {
    case InsightUrgency::Low: return QCoreApplication::translate("ExportLabels", "Low");
    case InsightUrgency::Medium: return QCoreApplication::translate("ExportLabels", "Medium");
    case InsightUrgency::High: return QCoreApplication::translate("ExportLabels", "High");
    }
    return {};
}

QString insightTypeLabel(InsightType type)
{
    switch (type) {
    case InsightType::FollowUp: return QCoreApplication::translate("ExportLabels", "Follow-Up Question");
    case InsightType::Contradiction: return QCoreApplication::translate("ExportLabels", "Contradiction");
    case InsightType::ResumeMatch: return QCoreApplication::translate("ExportLabels", "Resume Match");
    case InsightType::Flag: return QCoreApplication::translate("ExportLabels", "Flag");
    }
    return {};
}

QString insightVerdictLabel(InsightVerdict verdict)
{
    switch (verdict) {
    case InsightVerdict::Confirmed: return QCoreApplication::translate("ExportLabels", "Confirmed");
    case InsightVerdict::Mismatch: return QCoreApplication::translate("ExportLabels", "Mismatch");
    case InsightVerdict::Uncertain: return QCoreApplication::translate("ExportLabels", "Uncertain");
    }
    return {};
}

QString agentStepKindLabel(AgentStepKind kind)
{
    switch (kind) {
    case AgentStepKind::Listening: return QCoreApplication::translate("ExportLabels", "Listening");
    case AgentStepKind::Detected: return QCoreApplication::translate("ExportLabels", "Detected");
    case AgentStepKind::CrossRef: return QCoreApplication::translate("ExportLabels", "Cross-Reference");
    case AgentStepKind::Analyzing: return QCoreApplication::translate("ExportLabels", "Analyzing");
    case AgentStepKind::Verdict: return QCoreApplication::translate("ExportLabels", "Verdict");
    case AgentStepKind::Suggestion: return QCoreApplication::translate("ExportLabels", "Suggestion");
    }
    return {};
}

} // namespace InterviewExport
