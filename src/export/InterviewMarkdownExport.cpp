// SPDX-License-Identifier: MIT
#include "export/InterviewMarkdownExport.h"

#include "export/ExportRecordBuilder.h"
#include "model/AIInsight.h"
#include "model/Interview.h"
#include "model/InterviewFolder.h"
#include "model/Organization.h"
#include "model/TranscriptSegment.h"
#include "Utilities/Clock.h"
#include "Utilities/Formatters.h"
#include "Utilities/Localization.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace InterviewExport {

namespace {

/// Every kind of line break, a CR LF pair counting as one.
const QRegularExpression &lineBreaks()
{
    static const QRegularExpression re(QStringLiteral("\\r\\n|[\\n\\r\\x{2028}\\x{2029}]"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

/// A value that must stay on one line: each line break becomes a space.
QString oneLine(QString text)
{
    return text.replace(lineBreaks(), QStringLiteral(" "));
}

/// A value of the metadata table: on one line, with the cell separator (and the escape
/// character itself) escaped.
QString tableValue(const QString &text)
{
    QString out = oneLine(text);
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    out.replace(QLatin1String("|"), QLatin1String("\\|"));
    return out;
}

QString listed(const QStringList &items)
{
    return items.join(QStringLiteral(", "));
}

void writeStep(QString &out, qsizetype number, const AgentStep &step)
{
    out += QString::number(number) + QStringLiteral(". **[") + agentStepKindLabel(step.kind) + QStringLiteral("]** ") + step.label
           + QLatin1Char('\n');
    if (step.detail && !step.detail->isEmpty())
        out += QStringLiteral("   - ") + *step.detail + QLatin1Char('\n');
    if (step.reasoning && !step.reasoning->isEmpty())
        out += QStringLiteral("   - *Reasoning:* ") + *step.reasoning + QLatin1Char('\n');
    if (!step.keywords.isEmpty())
        out += QStringLiteral("   - *Keywords:* ") + listed(step.keywords) + QLatin1Char('\n');
    for (const StepCitation &citation : step.citations) {
        out += QStringLiteral("   - *[") + citation.source + QStringLiteral("]*");
        if (citation.quote)
            out += QStringLiteral(" \"") + *citation.quote + QLatin1Char('"');
        if (citation.detail)
            out += QString::fromUtf8(" — ") + *citation.detail;
        out += QLatin1Char('\n');
    }
}

void writeInsight(QString &out, qsizetype number, const AIInsight &insight)
{
    // A heading ends at its line's end: a title's line break would leave the rest as text.
    out += QStringLiteral("### ") + QString::number(number) + QStringLiteral(". ") + oneLine(insight.title)
           + QStringLiteral("\n\n");
    out += QStringLiteral("- **Type:** ") + insightTypeLabel(insight.type) + QLatin1Char('\n');
    out += QStringLiteral("- **Urgency:** ") + insightUrgencyLabel(insight.urgency) + QLatin1Char('\n');
    if (insight.verdict)
        out += QStringLiteral("- **Verdict:** ") + insightVerdictLabel(*insight.verdict) + QLatin1Char('\n');
    if (!insight.keywords.isEmpty())
        out += QStringLiteral("- **Keywords:** ") + listed(insight.keywords) + QLatin1Char('\n');
    out += QLatin1Char('\n');
    out += insight.body + QStringLiteral("\n\n");
    if (insight.highlightedQuote && !insight.highlightedQuote->isEmpty()) {
        // Every line of the quote carries the marker: a line without it would end the quote.
        QStringList lines = insight.highlightedQuote->split(lineBreaks());
        for (QString &line : lines)
            line.prepend(QStringLiteral("> "));
        out += lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    }
    if (insight.citation && !insight.citation->isEmpty())
        out += QStringLiteral("*Citation:* ") + *insight.citation + QStringLiteral("\n\n");
    if (insight.reasoning && !insight.reasoning->isEmpty())
        out += QStringLiteral("**Reasoning:** ") + *insight.reasoning + QStringLiteral("\n\n");
    if (!insight.references.isEmpty())
        out += QStringLiteral("**References:** ") + listed(insight.references) + QStringLiteral("\n\n");
    if (!insight.agentSteps.isEmpty()) {
        out += QStringLiteral("#### Agent Chain of Thought\n\n");
        qsizetype m = 0;
        for (const AgentStep &step : insight.agentSteps)
            writeStep(out, ++m, step);
        out += QLatin1Char('\n');
    }
    out += QStringLiteral("---\n\n");
}

void writeAnalysis(QString &out, const InterviewAnalysis &analysis)
{
    out += QStringLiteral("## Candidate Analysis\n\n");
    out += QStringLiteral("**Overall Fit:** ") + analysis.fitDisplayName() + QStringLiteral("\n\n");
    out += analysis.summary + QStringLiteral("\n\n");
    if (!analysis.strengths.isEmpty()) {
        out += QStringLiteral("**Strengths:**\n");
        for (const QString &s : analysis.strengths)
            out += QStringLiteral("- ") + s + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    if (!analysis.concerns.isEmpty()) {
        out += QStringLiteral("**Concerns:**\n");
        for (const QString &c : analysis.concerns)
            out += QStringLiteral("- ") + c + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    out += QStringLiteral("**Recommendation:** ") + analysis.recommendation + QStringLiteral("\n\n");
}

} // namespace

QString formatDuration(double seconds)
{
    qint64 s = 0;
    const double whole = std::trunc(seconds);
    if (whole >= 9.2e18)
        s = std::numeric_limits<qint64>::max();
    else if (whole > 0)
        s = qint64(whole);
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (s < 3600)
        return QString::number(s / 60) + QStringLiteral("m ") + two(s % 60) + QLatin1Char('s');
    return QString::number(s / 3600) + QStringLiteral("h ") + two((s % 3600) / 60) + QStringLiteral("m ") + two(s % 60)
           + QLatin1Char('s');
}

QString reportDate(const QDateTime &date, const QString &language)
{
    const QDateTime local = date.toLocalTime();
    if (!local.isValid())
        return {};
    const QString day = Formatters::mediumDate(local, language);
    const QTime t = local.time();
    const QString minutes = QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
    if (language.toLower().startsWith(QLatin1String("ru")))
        return day + QStringLiteral(", ") + QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0')) + QLatin1Char(':') + minutes;
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return day + QStringLiteral(" at ") + QString::number(hour12) + QLatin1Char(':') + minutes
           + (t.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString exportInterviewMarkdown(const Interview &interview, const Clock &clock)
{
    const QString language = Constants::appLanguageCode();
    const auto row = [](const char *field, const QString &value) -> QString {
        return QStringLiteral("| ") + QLatin1String(field) + QStringLiteral(" | ") + tableValue(value) + QStringLiteral(" |\n");
    };
    QString out;
    out += QStringLiteral("# Interview: ") + oneLine(interview.title().value_or(QStringLiteral("Untitled"))) + QStringLiteral("\n\n");
    out += QStringLiteral("## Metadata\n\n");
    out += QStringLiteral("| Field | Value |\n|-------|-------|\n");
    out += row("Candidate", interview.candidateName().value_or(QStringLiteral("Unknown")));
    const std::optional<InterviewStatus> status = interview.status();
    out += row("Status", status ? displayName(*status) : interview.statusRaw());
    out += row("Created", reportDate(interview.createdAt(), language));
    out += row("Updated", reportDate(interview.updatedAt(), language));
    if (const auto scheduled = interview.scheduledAt())
        out += row("Scheduled", reportDate(*scheduled, language));
    if (const auto duration = interview.recordedDuration())
        out += row("Duration", formatDuration(*duration));
    const QList<TranscriptSegment *> segments = transcriptInOrder(interview);
    out += row("Segments", QString::number(segments.size()));
    out += QStringLiteral("| Speakers | ") + tableValue(interview.speakerNameSystem()) + QStringLiteral(" (system), ")
           + tableValue(interview.speakerNameMicrophone()) + QStringLiteral(" (mic) |\n");
    if (const Organization *organization = interview.organization())
        out += row("Organization", organization->name());
    if (const InterviewFolder *folder = interview.folder())
        out += row("Folder", folder->name());
    out += QLatin1Char('\n');

    if (const auto resume = interview.resumeText(); resume && !resume->isEmpty())
        out += QStringLiteral("## Resume / CV Text\n\n") + *resume + QStringLiteral("\n\n");

    out += QStringLiteral("## Transcript\n\n");
    for (const TranscriptSegment *segment : segments) {
        out += QStringLiteral("**[") + formatExportTimestamp(segment->startTime()) + QStringLiteral("] ")
               + interview.speakerDisplayName(segment->speakerId()) + QStringLiteral(":**");
        if (const auto confidence = InterviewExport::exportedConfidence(*segment))
            out += QStringLiteral(" (") + fixedNumber(*confidence * 100.0, 0) + QStringLiteral("%)");
        out += QLatin1Char(' ') + segment->text() + QStringLiteral("\n\n");
    }

    const QList<AIInsight> insights = interview.insights();
    if (!insights.isEmpty()) {
        out += QStringLiteral("## AI Insights (") + QString::number(insights.size()) + QStringLiteral(")\n\n");
        qsizetype n = 0;
        for (const AIInsight &insight : insights)
            writeInsight(out, ++n, insight);
    }
    if (const auto analysis = interview.analysis())
        writeAnalysis(out, *analysis);

    out += QStringLiteral("---\n\n");
    out += QStringLiteral("*Exported from VELQ AI on ") + reportDate(clock.now(), language) + QStringLiteral("*\n");
    return out;
}

} // namespace InterviewExport
