// SPDX-License-Identifier: MIT
#include "export/InterviewCsvExport.h"

#include "export/ExportRecordBuilder.h"
#include "model/AIInsight.h"
#include "model/Interview.h"
#include "model/TranscriptSegment.h"

#include <QStringList>

namespace InterviewExport {

namespace {

const QLatin1String kTranscriptHeader("Timestamp,Speaker,SpeakerID,Text,Confidence,StartTime_ms,EndTime_ms,IsFinal,IsEdited");
const QLatin1String kInsightsHeader(
    "Type,Urgency,Verdict,Title,Body,Keywords,Reasoning,HighlightedQuote,References,AgentStepCount");
const QLatin1String kAnalysisHeader("OverallFit,Summary,Strengths,Concerns,Recommendation");

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString joined(const QStringList &items)
{
    return items.join(QStringLiteral("; "));
}

QString transcriptLine(const Interview &interview, const TranscriptSegment &segment)
{
    const std::optional<double> confidence = InterviewExport::exportedConfidence(segment);
    const std::optional<double> end = segment.endTime();
    const QStringList cells = {
        formatExportTimestamp(segment.startTime()),
        csvCell(interview.speakerDisplayName(segment.speakerId())),
        csvCell(segment.speakerId()),
        csvCell(segment.text()),
        confidence ? fixedNumber(*confidence, 3) : QString(),
        fixedNumber(segment.startTime(), 0),
        end ? fixedNumber(*end, 0) : QString(),
        flag(segment.isFinal()),
        flag(segment.isEdited()),
    };
    return cells.join(QLatin1Char(','));
}

QString insightLine(const AIInsight &insight)
{
    const QStringList cells = {
        csvCell(rawValue(insight.type)),
        csvCell(insightUrgencyLabel(insight.urgency)),
        csvCell(insight.verdict ? rawValue(*insight.verdict) : QString()),
        csvCell(insight.title),
        csvCell(insight.body),
        csvCell(joined(insight.keywords)),
        csvCell(insight.reasoning.value_or(QString())),
        csvCell(insight.highlightedQuote.value_or(QString())),
        csvCell(joined(insight.references)),
        QString::number(insight.agentSteps.size()),
    };
    return cells.join(QLatin1Char(','));
}

QString analysisLine(const InterviewAnalysis &analysis)
{
    const QStringList cells = {
        csvCell(analysis.fitDisplayName()),
        csvCell(analysis.summary),
        csvCell(joined(analysis.strengths)),
        csvCell(joined(analysis.concerns)),
        csvCell(analysis.recommendation),
    };
    return cells.join(QLatin1Char(','));
}

} // namespace

QString csvCell(const QString &text)
{
    QString cell = text;
    if (!cell.isEmpty()) {
        const QChar first = cell.front();
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') || first == QLatin1Char('@')
            || first == QLatin1Char('\t') || first == QLatin1Char('\r'))
            cell.prepend(QLatin1Char('\''));
    }
    if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n'))
        || cell.contains(QLatin1Char('\r'))) {
        cell.replace(QLatin1String("\""), QLatin1String("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

QString exportInterviewCSV(const Interview &interview)
{
    QStringList lines{kTranscriptHeader};
    for (const TranscriptSegment *segment : transcriptInOrder(interview))
        lines.append(transcriptLine(interview, *segment));
    const QList<AIInsight> insights = interview.insights();
    if (!insights.isEmpty()) {
        lines << QString() << QStringLiteral("# AI Insights") << kInsightsHeader;
        for (const AIInsight &insight : insights)
            lines.append(insightLine(insight));
    }
    if (const std::optional<InterviewAnalysis> analysis = interview.analysis()) {
        lines << QString() << QStringLiteral("# Candidate Analysis") << kAnalysisHeader;
        lines.append(analysisLine(*analysis));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace InterviewExport
