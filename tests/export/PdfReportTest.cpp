// SPDX-License-Identifier: MIT
// The PDF report of one interview, read back with poppler-utils and qpdf.
#include "PdfProbe.h"
#include "VirtualTime.h"

#include "export/ExportRecords.h"
#include "export/pdf/PdfPageEngine.h"
#include "export/pdf/PdfReport.h"
#include "export/pdf/PdfReportError.h"
#include "export/pdf/PdfReportRenderer.h"
#include "export/pdf/PdfReportStyle.h"
#include "Utilities/Constants.h"
#include "Utilities/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <thread>

namespace {

using PdfProbe::Word;

ExportableSegment segment(double startMs, const QString &speakerId, const QString &speakerName, const QString &text)
{
    ExportableSegment s;
    s.speakerId = speakerId;
    s.speakerName = speakerName;
    s.text = text;
    s.originalText = text;
    s.displayText = text;
    s.translationStatus = QStringLiteral("none");
    s.startTime = startMs;
    return s;
}

ExportableInsight insight(const QString &type, const QString &title, const QString &urgency = QStringLiteral("medium"))
{
    ExportableInsight i;
    i.type = type;
    i.title = title;
    i.body = QStringLiteral("The candidate said the migration took two weeks; the résumé says two months.");
    i.urgency = urgency;
    i.timestamp = QDateTime(QDate(2026, 1, 5), QTime(9, 30), Qt::UTC);
    return i;
}

ExportableInterview bareInterview()
{
    ExportableInterview interview;
    interview.status = QStringLiteral("completed");
    interview.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    interview.updatedAt = interview.createdAt;
    interview.speakerNames = {QStringLiteral("Candidate"), QStringLiteral("Interviewer"), QStringLiteral("Unknown")};
    return interview;
}

/// An interview with every section: analysis, strengths, concerns, insights, transcript and résumé.
ExportableInterview fullInterview()
{
    ExportableInterview interview = bareInterview();
    interview.title = QStringLiteral("Backend Engineer — Screen");
    interview.candidateName = QStringLiteral("Ann Lee");
    InterviewAnalysis analysis;
    analysis.overallFit = FitLevel::StrongFit;
    analysis.summary = QStringLiteral("Led the payments migration; clear on trade-offs.");
    analysis.recommendation = QStringLiteral("Move to the system design round.");
    analysis.strengths = {QStringLiteral("Deep PostgreSQL knowledge"), QStringLiteral("Owns incidents end to end")};
    analysis.concerns = {QStringLiteral("Little frontend exposure")};
    interview.analysis = analysis;

    ExportableInsight match = insight(QStringLiteral("resumeMatch"), QStringLiteral("Kafka experience confirmed"),
                                      QStringLiteral("low"));
    match.verdict = QStringLiteral("confirmed");
    match.keywords = {QStringLiteral("Kafka"), QStringLiteral("event sourcing")};
    match.highlightedQuote = QStringLiteral("We moved every payment event onto Kafka in 2023.");
    match.references = {QStringLiteral("CV summary"), QStringLiteral("Transcript 00:42")};
    ExportableInsight contradiction = insight(QStringLiteral("contradiction"), QStringLiteral("Team size differs"),
                                              QStringLiteral("high"));
    contradiction.verdict = QStringLiteral("mismatch");
    contradiction.reasoning = QStringLiteral("Twelve engineers on the call, four on the résumé.");
    ExportableInsight followUp = insight(QStringLiteral("followUp"), QStringLiteral("Ask about on-call load"));
    followUp.verdict = QStringLiteral("uncertain");
    interview.insights = {match, contradiction, followUp};

    interview.segments = {
        segment(0, QStringLiteral("microphone"), QStringLiteral("Interviewer"), QStringLiteral("Tell me about the migration.")),
        segment(65000, QStringLiteral("system"), QStringLiteral("Candidate"), QStringLiteral("We moved payments onto Kafka.")),
        segment(7503000, QStringLiteral("candidate"), QStringLiteral("Candidate"), QStringLiteral("Anything else?")),
    };
    interview.resumeText = QStringLiteral("Ann Lee\nSenior backend engineer, payments, 2019–2026.");
    return interview;
}

struct Rendered
{
    explicit Rendered(const ExportableInterview &interview)
        : doc(PdfReport::render(interview, time))
        , words(PdfProbe::words(doc.path()))
    {
    }
    TestSupport::VirtualTime time;
    PdfProbe::Document doc;
    QList<Word> words;
};

/// Content words (no page furniture) on every page.
QStringList contentWords(const QList<Word> &words)
{
    QStringList out;
    for (const Word &w : words) {
        if (!PdfProbe::isFurniture(w))
            out.append(w.text);
    }
    return out;
}

/// Nothing but the footer below y = 60, nothing right of x = 564 (words and pixels), on every page.
void expectInsideTheContentArea(const Rendered &report)
{
    for (const Word &w : report.words) {
        if (PdfProbe::isFurniture(w))
            continue;
        EXPECT_GE(w.bottom, 60 - 0.5) << w;
        EXPECT_LE(w.top, 728 + 3) << w;
        EXPECT_LE(w.xMax, 564 + 0.5) << w;
    }
    const QList<QImage> images = PdfProbe::renderAll(report.doc.path(), 72);
    EXPECT_EQ(images.size(), PdfProbe::pageCount(report.doc.path()));
    for (qsizetype page = 1; page <= images.size(); ++page) {
        const QImage &image = images.at(page - 1);
        // Between the footer rule (46) and the bottom limit (60), and right of the margin
        // below the header band: white. At 72 dots per inch, pixel (x, row) covers the
        // page's point (x, 792 - row).
        const auto expectWhite = [&](int left, int right, int bottom, int top) {
            for (int row = 792 - top; row < 792 - bottom; ++row) {
                const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
                for (int x = left; x < right; ++x) {
                    const QColor c = QColor::fromRgb(line[x]);
                    ASSERT_TRUE(PdfProbe::near(c, Qt::white, 2))
                        << "page " << page << " drawn at (" << x << ", " << 792 - row << "): " << c.name().toStdString();
                }
            }
        };
        expectWhite(0, 612, 47, 60);
        expectWhite(566, 612, 47, 787);
    }
}

TEST(PdfReport, BareInterviewIsOnePageWithTheTranscriptTitleOnly)
{
    const Rendered report(bareInterview());
    const PdfProbe::ToolRun check =
        PdfProbe::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), report.doc.path()});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();
    const auto info = PdfProbe::info(report.doc.path());
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")));
    EXPECT_EQ(contentWords(report.words), QStringList{QStringLiteral("Transcript")});
    const Word title = PdfProbe::find(report.words, QStringLiteral("Interview"));
    EXPECT_NEAR(title.baseline(), 756, 0.6) << "an interview without a title is headed \"Interview\"";
    EXPECT_NEAR(PdfProbe::find(report.words, QStringLiteral("Transcript")).baseline(), 728 - 33, 0.6);
    PdfProbe::find(report.words, QStringLiteral("Page"));
    PdfProbe::saveScreenshots(report.doc.path(), QStringLiteral("bare"));
}

TEST(PdfReport, FullReportKeepsItsSectionOrderFontsAndMargins)
{
    const Rendered report(fullInterview());
    const PdfProbe::ToolRun check =
        PdfProbe::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), report.doc.path()});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString() << check.errors.toStdString();

    QStringList embedded;
    for (const PdfProbe::FontRow &row : PdfProbe::fonts(report.doc.path())) {
        EXPECT_TRUE(row.embedded) << row.name.toStdString();
        EXPECT_TRUE(row.unicodeMap) << row.name.toStdString();
        embedded.append(row.name);
    }
    for (const QString &face : {QStringLiteral("DejaVuSans"), QStringLiteral("DejaVuSans-Bold"),
                               QStringLiteral("DejaVuSans-Oblique")})
        EXPECT_TRUE(embedded.contains(face)) << face.toStdString() << " in " << embedded.join(u',').toStdString();

    // The sections in their fixed order.
    const QString text = contentWords(report.words).join(QLatin1Char(' '));
    qsizetype at = 0;
    for (const QString &section : {QStringLiteral("Ann Lee"), QStringLiteral("Strong Fit"),
                                  QStringLiteral("Verified Strengths"), QStringLiteral("Concerns"),
                                  QStringLiteral("AI Insights 3"), QStringLiteral("Transcript"),
                                  QStringLiteral("Resume / CV Text")}) {
        const qsizetype found = text.indexOf(section, at);
        EXPECT_GE(found, at) << section.toStdString() << " after position " << at << " in: " << text.toStdString();
        at = found < 0 ? at : found;
    }
    EXPECT_NEAR(PdfProbe::find(report.words, QStringLiteral("Ann")).top, 728, 6) << "content starts at 728";
    // The verdict badges with their symbols, beside their titles.
    for (const QString &word : {QStringLiteral("\u2713"), QStringLiteral("\u2717"), QStringLiteral("Mismatch"),
                               QStringLiteral("Check")})
        PdfProbe::find(report.words, word);
    // A reference starting with "Transcript" is not drawn; the others are.
    EXPECT_FALSE(text.contains(QStringLiteral("00:42")));
    EXPECT_TRUE(text.contains(QStringLiteral("CV summary")));
    expectInsideTheContentArea(report);
    PdfProbe::saveScreenshots(report.doc.path(), QStringLiteral("full"));
}

TEST(PdfReport, TranscriptTimesAreMinutesAndSeconds)
{
    ExportableInterview interview = bareInterview();
    interview.segments = {segment(-5000, QStringLiteral("system"), QStringLiteral("Candidate"), QStringLiteral("a")),
                          segment(65000, QStringLiteral("system"), QStringLiteral("Candidate"), QStringLiteral("b")),
                          segment(125 * 60000 + 3000, QStringLiteral("system"), QStringLiteral("Candidate"),
                                  QStringLiteral("c"))};
    const Rendered report(interview);
    const QStringList words = contentWords(report.words);
    EXPECT_EQ(words, (QStringList{QStringLiteral("Transcript"), QStringLiteral("[00:00]"), QStringLiteral("Candidate:"),
                                  QStringLiteral("a"), QStringLiteral("[01:05]"), QStringLiteral("Candidate:"),
                                  QStringLiteral("b"), QStringLiteral("[125:03]"), QStringLiteral("Candidate:"),
                                  QStringLiteral("c")}));
    const Word first = PdfProbe::find(report.words, QStringLiteral("[00:00]"));
    EXPECT_NEAR(first.xMin, 48, 0.6);
    EXPECT_NEAR(first.baseline(), 728 - 44 - 9, 0.6);
}

TEST(PdfReport, RussianTextComesBackAsRussian)
{
    ExportableInterview interview = bareInterview();
    interview.title = QStringLiteral("Собеседование — бэкенд");
    interview.candidateName = QStringLiteral("Анна Ли");
    InterviewAnalysis analysis;
    analysis.overallFit = FitLevel::GoodFit;
    analysis.summary = QStringLiteral("Уверенно рассказала о переносе платежей.");
    analysis.recommendation = QStringLiteral("Пригласить на следующий этап.");
    interview.analysis = analysis;
    interview.segments = {segment(1000, QStringLiteral("system"), QStringLiteral("Кандидат"),
                                  QStringLiteral("Я руководила командой из двенадцати инженеров, ёлки-палки."))};
    const Rendered report(interview);
    const QString text = PdfProbe::normalised(
        PdfProbe::run(QStringLiteral("pdftotext"), {report.doc.path(), QStringLiteral("-")}).output);
    for (const QString &expected :
         {QStringLiteral("Собеседование — бэкенд"), QStringLiteral("Анна Ли"),
          QStringLiteral("Уверенно рассказала о переносе платежей."), QStringLiteral("Пригласить на следующий этап."),
          QStringLiteral("Кандидат:"), QStringLiteral("Я руководила командой из двенадцати инженеров, ёлки-палки.")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in: " << text.toStdString();
    PdfProbe::saveScreenshots(report.doc.path(), QStringLiteral("russian"));
}

TEST(PdfReport, RussianInterfaceGivesRussianLabelsAroundTheFixedEnglishTitles)
{
    struct RussianInterface
    {
        RussianInterface() { UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("ru")); }
        ~RussianInterface() { UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey)); }
    } russian;
    QTranslator catalogue; // leaves the application with it
    ASSERT_TRUE(catalogue.load(QStringLiteral(":/i18n/velq_ru.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&catalogue));
    ExportableInterview interview = bareInterview();
    InterviewAnalysis analysis;
    analysis.overallFit = FitLevel::GoodFit;
    interview.analysis = analysis;
    interview.insights = {insight(QStringLiteral("contradiction"), QStringLiteral("Размер команды"), QStringLiteral("high"))};
    const Rendered report(interview);

    const QString text = PdfProbe::normalised(
        PdfProbe::run(QStringLiteral("pdftotext"), {report.doc.path(), QStringLiteral("-")}).output);
    for (const QString &expected : {QStringLiteral("Хорошо подходит"), QStringLiteral("Противоречие • Высокая urgency"),
                                    QStringLiteral("AI Insights"), QStringLiteral("Transcript"),
                                    // 09:00 UTC in the test's time zone.
                                    PdfReport::footerDate(report.time.now(), QStringLiteral("ru"))})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in: " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("янв. 2026 г.")));
    PdfProbe::saveScreenshots(report.doc.path(), QStringLiteral("russian-interface"));
}

TEST(PdfReport, ReferencePillsTakeTheirSourcesColours)
{
    ExportableInterview interview = bareInterview();
    ExportableInsight i = insight(QStringLiteral("followUp"), QStringLiteral("Sources"));
    i.references = {QStringLiteral("LinkedIn"), QStringLiteral("Job"), QStringLiteral("CV"), QStringLiteral("GitHub"),
                    QStringLiteral("transcript"), QStringLiteral("Transcript")};
    interview.insights = {i};
    const Rendered report(interview);
    const QImage image = PdfProbe::render(report.doc.path(), 1, 288);
    struct Case
    {
        QString word;
        QColor colour;
    };
    const PdfReportStyle style = PdfReportStyle::make();
    const QList<Case> cases = {
        {QStringLiteral("LinkedIn"), PdfReportStyle::rgb(0.3, 0.5, 0.9)},
        {QStringLiteral("Job"), PdfReportStyle::rgb(0.95, 0.6, 0.2)},
        {QStringLiteral("CV"), style.lavenderAccent},
        {QStringLiteral("GitHub"), style.secondaryText},
        {QStringLiteral("transcript"), style.tealAccent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const Word word = PdfProbe::find(report.words, c.word);
        // Inside the pill, left of its text: the fill, the colour at alpha 0.1 over white.
        const QColor fill = PdfProbe::sample(image, word.xMin - 2.5, word.baseline() + 5, 288);
        EXPECT_TRUE(PdfProbe::near(fill, PdfProbe::overWhite(c.colour, 0.1), 2))
            << fill.name().toStdString() << " for " << PdfProbe::overWhite(c.colour, 0.1).name().toStdString();
    }
    EXPECT_EQ(contentWords(report.words).count(QStringLiteral("Transcript")), 1)
        << "only the section title: a reference starting with \"Transcript\" draws no pill";
}

TEST(PdfReport, ReferenceColourTestsResumeFirst)
{
    PdfPageEngine engine(PdfReportStyle::make(), QString(), {});
    const ExportableInterview interview = bareInterview();
    const PdfReportRenderer renderer(engine, interview);
    const PdfReportStyle &style = engine.style();
    EXPECT_EQ(renderer.referenceColor(QStringLiteral("Resume vs. job posting")), style.lavenderAccent);
    EXPECT_EQ(renderer.referenceColor(QStringLiteral("LinkedIn profile")), PdfReportStyle::rgb(0.3, 0.5, 0.9));
    EXPECT_EQ(renderer.referenceColor(QStringLiteral("Job description")), PdfReportStyle::rgb(0.95, 0.6, 0.2));
    EXPECT_EQ(renderer.referenceColor(QStringLiteral("CV summary")), style.lavenderAccent);
    EXPECT_EQ(renderer.referenceColor(QStringLiteral("GitHub")), style.secondaryText);
}

TEST(PdfReport, FitDotIsAGradientClippedToItsCircle)
{
    ExportableInterview interview = bareInterview();
    InterviewAnalysis analysis;
    analysis.overallFit = FitLevel::NotAFit;
    interview.analysis = analysis;
    const Rendered report(interview);
    const QImage image = PdfProbe::render(report.doc.path(), 1, 288);
    // No candidate name: the dot's square is (48, 716, 9, 9).
    const QColor main = PdfReportStyle::hsb(0.95, 0.60, 0.58);
    const QColor dark = PdfReportStyle::hsb(0.93, 0.50, 0.45);
    const QColor nearTopLeft = PdfProbe::sample(image, 50.5, 722.5, 288);
    const QColor nearBottomRight = PdfProbe::sample(image, 54.5, 718.5, 288);
    EXPECT_GT(nearTopLeft.red(), nearBottomRight.red()) << "lighter toward the top-left";
    EXPECT_TRUE(PdfProbe::near(nearTopLeft, main, 40)) << nearTopLeft.name().toStdString();
    EXPECT_TRUE(PdfProbe::near(nearBottomRight, dark, 40)) << nearBottomRight.name().toStdString();
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(image, 48.4, 724.6, 288), Qt::white, 2)) << "the square's corner";
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(image, 56.6, 716.4, 288), Qt::white, 2)) << "the square's corner";
    const Word label = PdfProbe::find(report.words, QStringLiteral("Not"));
    EXPECT_NEAR(label.xMin, 64, 0.8);
    EXPECT_NEAR(label.baseline(), 728 - 9, 0.6);
}

TEST(PdfReport, CardStartedLowGoesOnOnTheNextPageLineByLine)
{
    // A card started at y = 110 once put its keyword chips across the footer rule.
    PdfPageEngine engine(PdfReportStyle::make(), QStringLiteral("Low card"), {});
    const ExportableInterview interview = bareInterview();
    PdfReportRenderer renderer(engine, interview);
    ExportableInsight card = insight(QStringLiteral("flag"), QStringLiteral("Lowtitle"));
    card.keywords = {QStringLiteral("chipone"), QStringLiteral("chiptwo")};
    card.references = {QStringLiteral("GitHub profile")};
    engine.begin();
    engine.setCursorY(110);
    renderer.drawInsightCard(card);
    const PdfProbe::Document doc(engine.finish());
    const QList<Word> words = PdfProbe::words(doc.path());
    EXPECT_EQ(PdfProbe::find(words, QStringLiteral("Lowtitle")).page, 1);
    EXPECT_NEAR(PdfProbe::find(words, QStringLiteral("Lowtitle")).baseline(), 110 - 16 - 12, 0.6);
    const Word meta = PdfProbe::find(words, QStringLiteral("Flag"));
    EXPECT_EQ(meta.page, 2) << "the meta line needs 18 points and finds 12";
    EXPECT_NEAR(meta.baseline(), 728 - 10, 0.6);
    EXPECT_EQ(PdfProbe::find(words, QStringLiteral("chipone")).page, 2);
    EXPECT_NEAR(PdfProbe::find(words, QStringLiteral("chipone")).baseline(), 728 - 18 - 9, 0.6);
    for (const Word &w : words) {
        if (!PdfProbe::isFurniture(w)) {
            EXPECT_GE(w.bottom, 60 - 0.5) << w;
        }
    }
    // The stripe on both pages: from the card's top to the break, then from 728.
    const QImage first = PdfProbe::render(doc.path(), 1, 144);
    const QImage second = PdfProbe::render(doc.path(), 2, 144);
    const QColor stripe = PdfProbe::overWhite(PdfReportStyle::rgb(0.78, 0.48, 0.12), 0.5);
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(first, 49.5, 100, 144), stripe));
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(first, 49.5, 58, 144), Qt::white));
    EXPECT_TRUE(PdfProbe::near(PdfProbe::sample(second, 49.5, 720, 144), stripe));
    PdfProbe::saveScreenshots(doc.path(), QStringLiteral("low-card"));
}

TEST(PdfReport, LongOneLineTextsWrapOrAreCut)
{
    ExportableInterview interview = bareInterview();
    interview.title = QStringLiteral("A title so long that it would run under the brand at the right of the page "
                                     "header and beyond the margin into the edge of the paper");
    interview.candidateName = QStringLiteral("Maximiliana Alexandrovna Konstantinopolskaya-Vereshchaginskaya von "
                                             "Hohenzollern-Sigmaringen de la Cruz y Montenegro");
    InterviewAnalysis analysis;
    analysis.overallFit = FitLevel::PartialFit;
    interview.analysis = analysis;
    ExportableInsight i = insight(QStringLiteral("contradiction"),
                                  QStringLiteral("The candidate's account of the team size, the budget, the timeline "
                                                 "and the vendor choice all differ from the résumé and LinkedIn"));
    i.verdict = QStringLiteral("mismatch");
    i.keywords = {QStringLiteral("short"), QString(QStringLiteral("keyword")).repeated(30)};
    i.references = {QStringLiteral("LinkedIn ") + QString(QStringLiteral("profile ")).repeated(30)};
    interview.insights = {i};
    interview.segments = {segment(0, QStringLiteral("other"), QString(QStringLiteral("Speaker ")).repeated(40),
                                  QStringLiteral("hello"))};
    const Rendered report(interview);
    expectInsideTheContentArea(report);
    const QString text = contentWords(report.words).join(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("Montenegro"))) << "the name wraps, nothing of it is lost";
    EXPECT_LT(PdfProbe::find(report.words, QStringLiteral("vendor")).top,
              PdfProbe::find(report.words, QStringLiteral("account")).bottom)
        << "the insight title wraps below its first line";
    EXPECT_LT(PdfProbe::find(report.words, QStringLiteral("Montenegro")).top,
              PdfProbe::find(report.words, QStringLiteral("Maximiliana")).bottom)
        << "on a line below the first";
    int cut = 0;
    for (const Word &w : report.words)
        cut += w.text.endsWith(QChar(0x2026)) ? 1 : 0;
    EXPECT_GE(cut, 4) << "header title, keyword chip, reference pill and speaker name end in …";
    // The header title stops short of the brand.
    const Word brand = PdfProbe::find(report.words, QStringLiteral("VELQ"));
    for (const Word &w : report.words) {
        if (w.bottom > 740 && w.page == 1 && w.text != QStringLiteral("VELQ") && w.text != QStringLiteral("AI")) {
            EXPECT_LT(w.xMax, brand.xMin) << w;
        }
    }
    PdfProbe::saveScreenshots(report.doc.path(), QStringLiteral("long-texts"));
}

TEST(PdfReport, BusyReportKeepsEveryPageClearOfTheFooterAndMargin)
{
    // Cards and transcript lines of every shape, so that page breaks fall on every kind of line.
    ExportableInterview interview = fullInterview();
    interview.insights.clear();
    for (int n = 0; n < 24; ++n) {
        ExportableInsight i = insight(n % 2 ? QStringLiteral("flag") : QStringLiteral("resumeMatch"),
                                      QStringLiteral("Insight %1").arg(n));
        for (int k = 0; k < n % 7 * 3; ++k)
            i.keywords.append(QStringLiteral("keyword%1").arg(k));
        if (n % 3 == 0)
            i.highlightedQuote = QString(QStringLiteral("quoted words ")).repeated(n * 3 + 1);
        if (n % 4 == 1)
            i.reasoning = QString(QStringLiteral("because ")).repeated(n * 4);
        for (int k = 0; k < n % 5; ++k)
            i.references.append(k % 2 ? QStringLiteral("Job description %1").arg(k) : QStringLiteral("LinkedIn %1").arg(k));
        i.verdict = n % 3 == 2 ? std::optional<QString>() : QStringLiteral("uncertain");
        interview.insights.append(i);
    }
    for (int n = 0; n < 120; ++n)
        interview.segments.append(segment(n * 7000.0, n % 2 ? QStringLiteral("system") : QStringLiteral("microphone"),
                                          QStringLiteral("Speaker"),
                                          QString(QStringLiteral("word ")).repeated(n % 37 * 4 + 1)));
    const Rendered report(interview);
    EXPECT_GE(PdfProbe::pageCount(report.doc.path()), 6);
    expectInsideTheContentArea(report);
    PdfProbe::saveScreenshots(report.doc.path(), QStringLiteral("busy"));
}

TEST(PdfReport, WritesTheFileWholeOrReportsWhyNot)
{
    const ExportableInterview interview = fullInterview();
    TestSupport::VirtualTime time;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ann Lee.pdf"));
    PdfReport::write(interview, path, time);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    EXPECT_EQ(PdfProbe::pageCount(path), PdfProbe::pageCount(PdfProbe::Document(PdfReport::render(interview, time)).path()));

    // A folder that does not exist: an error with the system's reason, and no file.
    const QString nowhere = dir.filePath(QStringLiteral("missing/report.pdf"));
    try {
        PdfReport::write(interview, nowhere, time);
        ADD_FAILURE() << "no error";
    } catch (const PdfReportError &error) {
        EXPECT_EQ(error.kind(), PdfReportError::Kind::saving);
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The PDF could not be saved: "))) << error.what();
        EXPECT_GT(error.message().size(), QStringLiteral("The PDF could not be saved: ").size());
    }
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    // A path that is a folder: the folder stays as it was.
    const QString folder = dir.filePath(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_THROW(PdfReport::write(interview, folder, time), PdfReportError);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(PdfReport, RendersOffTheMainThreadAsOnIt)
{
    const ExportableInterview interview = fullInterview();
    TestSupport::VirtualTime time;
    const QByteArray here = PdfReport::render(interview, time);
    QByteArray there;
    std::thread worker([&] { there = PdfReport::render(interview, time); });
    worker.join();
    const PdfProbe::Document a(here);
    const PdfProbe::Document b(there);
    EXPECT_EQ(PdfProbe::words(b.path()).size(), PdfProbe::words(a.path()).size());
    EXPECT_EQ(PdfProbe::contentText(PdfProbe::words(b.path())), PdfProbe::contentText(PdfProbe::words(a.path())));
}

} // namespace
