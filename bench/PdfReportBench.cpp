// SPDX-License-Identifier: MIT
// The PDF report of a two-hour interview (3,000 transcript segments, 40 insights): the
// time to draw it and the memory it takes beyond what the process holds, beside the
// Markdown report of the same interview. Goal: under a second. The interview is a real
// store record, turned into its export record as the export sheet does.
#include "export/ExportRecordBuilder.h"
#include "export/InterviewMarkdownExport.h"
#include "export/pdf/PdfReport.h"
#include "model/AIInsight.h"
#include "model/Interview.h"
#include "model/InterviewAnalysis.h"
#include "model/ModelContainer.h"
#include "model/TranscriptSegment.h"
#include "Utilities/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ExtraMemory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace pdf_report {

constexpr int kSegments = 3000;
constexpr int kInsights = 40;

using BenchMemory::ExtraMemory;

/// A store holding one long interview with its transcript, insights and analysis.
struct LongInterview
{
    LongInterview()
    {
        container = ModelContainer::open(dir.filePath(QStringLiteral("bench.store")));
        ModelContext &context = container->mainContext();
        context.setAutosaveEnabled(false);
        Interview::Fields f;
        f.title = QStringLiteral("Senior Backend Engineer — Final Round");
        f.candidateName = QStringLiteral("Ann Lee");
        f.status = InterviewStatus::Completed;
        f.speakerNameSystem = QStringLiteral("Candidate");
        f.speakerNameMicrophone = QStringLiteral("Interviewer");
        f.speakerNameUnknown = QStringLiteral("Unknown");
        f.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
        f.updatedAt = f.createdAt;
        interview = context.insert(new Interview(f));
        for (int i = 0; i < kSegments; ++i) {
            TranscriptSegment::Fields s;
            s.interview = interview;
            s.speakerId = i % 2 ? QStringLiteral("system") : QStringLiteral("microphone");
            // Two hours: a segment every 2.4 seconds, one to four lines of text each.
            s.text = QString(QStringLiteral("We moved invoices to an event log and cut the monthly close from five days "
                                            "to one. "))
                         .repeated(1 + i % 4);
            s.startTime = i * 2400.0;
            s.endTime = i * 2400.0 + 2200;
            context.insert(new TranscriptSegment(s));
        }
        QList<AIInsight> insights;
        for (int i = 0; i < kInsights; ++i) {
            AIInsight insight;
            insight.type = InsightType(i % 4);
            insight.title = QStringLiteral("Team size differs between the call and the résumé (%1)").arg(i);
            insight.body = QStringLiteral("The candidate described leading twelve engineers; the résumé lists a team "
                                          "of four at the same company and the same years.");
            insight.urgency = InsightUrgency(i % 3);
            insight.verdict = InsightVerdict(i % 3);
            insight.timestamp = f.createdAt.addSecs(i * 180);
            insight.keywords = {QStringLiteral("leadership"), QStringLiteral("team size"), QStringLiteral("Kafka")};
            insight.highlightedQuote = QStringLiteral("I led a team of twelve engineers for five years.");
            insight.reasoning = QStringLiteral("The two numbers cannot both hold for the same role.");
            insight.references = {QStringLiteral("Resume"), QStringLiteral("LinkedIn profile"),
                                  QStringLiteral("Transcript 12:04")};
            insights.append(insight);
        }
        interview->setInsights(insights);
        InterviewAnalysis analysis;
        analysis.overallFit = FitLevel::GoodFit;
        analysis.summary = QStringLiteral("Strong on distributed systems, vague on team leadership.");
        analysis.recommendation = QStringLiteral("Move forward with a reference check on the team size.");
        analysis.strengths = {QStringLiteral("Event sourcing"), QStringLiteral("Incident ownership")};
        analysis.concerns = {QStringLiteral("Team size claims")};
        interview->setAnalysis(analysis);
        context.save();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    Interview *interview = nullptr;
};

LongInterview &longInterview()
{
    static LongInterview fixture;
    return fixture;
}

/// The export record and the drawing, as the export sheet runs them.
void BM_PdfReportOfTwoHourInterview(benchmark::State &state)
{
    LongInterview &fixture = longInterview();
    QByteArray pdf;
    double extraMb = 0;
    for (auto _ : state) {
        const ExtraMemory memory;
        const ExportableInterview record = InterviewExport::makeExportableInterview(*fixture.interview);
        pdf = PdfReport::render(record, Clock::system());
        extraMb = std::max(extraMb, memory.mb());
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pdf_mb"] = double(pdf.size()) / (1024.0 * 1024.0);
    state.counters["extra_mb"] = extraMb;
    // Page objects ("/Type /Page", not the "/Type /Pages" tree).
    state.counters["pages"] =
        double(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s])"))));
}
BENCHMARK(BM_PdfReportOfTwoHourInterview)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The drawing alone, from a record already built.
void BM_PdfReportDrawingOnly(benchmark::State &state)
{
    const ExportableInterview record = InterviewExport::makeExportableInterview(*longInterview().interview);
    for (auto _ : state) {
        const QByteArray pdf = PdfReport::render(record, Clock::system());
        benchmark::DoNotOptimize(pdf.data());
    }
}
BENCHMARK(BM_PdfReportDrawingOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The Markdown report of the same interview, for comparison.
void BM_MarkdownOfTwoHourInterview(benchmark::State &state)
{
    LongInterview &fixture = longInterview();
    QByteArray markdown;
    double extraMb = 0;
    for (auto _ : state) {
        const ExtraMemory memory;
        markdown = InterviewExport::exportInterviewMarkdown(*fixture.interview, Clock::system()).toUtf8();
        extraMb = std::max(extraMb, memory.mb());
        benchmark::DoNotOptimize(markdown.data());
    }
    state.counters["file_mb"] = double(markdown.size()) / (1024.0 * 1024.0);
    state.counters["extra_mb"] = extraMb;
}
BENCHMARK(BM_MarkdownOfTwoHourInterview)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace pdf_report
