// SPDX-License-Identifier: MIT
// The Markdown report of one interview, read back by pandoc.
#include "export/ExportFixture.h"

#include "../app/ShellScreenDriver.h"
#include "Golden.h"
#include "ScopedTimeZone.h"

#include "export/InterviewMarkdownExport.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace InterviewMarkdownExportTestFile {

using namespace ExportTest;
using InterviewExport::exportInterviewMarkdown;
using InterviewExport::formatDuration;

namespace {

/// The rows of every table pandoc finds in the report at @p path, each as its cells' texts.
QList<QStringList> tableRowsByPandoc(const QString &path)
{
    const auto html = runTool(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("markdown"),
                                                         QStringLiteral("-t"), QStringLiteral("html"), path});
    EXPECT_TRUE(html.started) << "pandoc is installed by scripts/setup";
    EXPECT_EQ(html.exitCode, 0) << html.err.constData();
    const auto rows = runTool(QStringLiteral("python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import html.parser, json, sys\n"
                                              "class P(html.parser.HTMLParser):\n"
                                              "    rows = []; cell = None\n"
                                              "    def handle_starttag(self, tag, a):\n"
                                              "        if tag == 'tr': self.rows.append([])\n"
                                              "        if tag in ('td', 'th'): self.cell = ''\n"
                                              "    def handle_endtag(self, tag):\n"
                                              "        if tag in ('td', 'th'): self.rows[-1].append(self.cell); self.cell = None\n"
                                              "    def handle_data(self, d):\n"
                                              "        if self.cell is not None: self.cell += d\n"
                                              "p = P(); p.feed(sys.stdin.read()); print(json.dumps(p.rows))\n")},
                              html.out);
    EXPECT_EQ(rows.exitCode, 0) << rows.err.constData();
    QList<QStringList> out;
    for (const QJsonValue &row : QJsonDocument::fromJson(rows.out).array()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString().simplified();
        out << cells;
    }
    return out;
}

class InterviewMarkdownExport : public ExportFixture
{
protected:
    QString report(const Interview &interview) { return exportInterviewMarkdown(interview, time); }
    // The report's dates are on UTC clocks while a test runs.
    TestSupport::ScopedTimeZone zone{"UTC"};
};

TEST_F(InterviewMarkdownExport, BareInterviewMatchesItsGolden)
{
    ShellTest::InterfaceLanguage english(QStringLiteral("en"));
    TestSupport::expectGolden(QStringLiteral("export/bare-interview.md"), report(*bareInterview()));
}

TEST_F(InterviewMarkdownExport, FullReportInItsOrderWithEveryPart)
{
    ShellTest::InterfaceLanguage english(QStringLiteral("en"));
    TestSupport::expectGolden(QStringLiteral("export/full-interview.md"), report(*richInterview()));
}

TEST_F(InterviewMarkdownExport, RussianLabelsAndDates)
{
    ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
    const QString md = report(*richInterview());
    for (const char *expected : {"| Status | Завершено |", "| Created | 1 мар. 2026 г., 09:00 |", "- **Type:** Совпадение с резюме",
                                 "- **Urgency:** Средняя", "- **Verdict:** Расхождение", "1. **[Сверка]** Checked the résumé",
                                 "**Overall Fit:** Хорошо подходит", "*Exported from VELQ AI on 5 янв. 2026 г., 09:00*\n"})
        EXPECT_TRUE(md.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(md.startsWith(QStringLiteral("# Interview: Screen: Backend\n\n## Metadata\n")))
        << "headings and field names stay in English";
}

TEST_F(InterviewMarkdownExport, TableRowsKeepTwoCellsAndHeadingsAndQuotesHoldTogether)
{
    ShellTest::InterfaceLanguage english(QStringLiteral("en"));
    Interview *interview = richInterview();
    interview->setTitle(QStringLiteral("Screen\nBackend | Go"));
    interview->setCandidateName(QStringLiteral("Ann | Lee\r\nJr."));
    interview->setSpeakerNameSystem(QStringLiteral("A|B"));
    interview->setSpeakerNameMicrophone(QStringLiteral("back\\slash|"));
    interview->organization()->setName(QStringLiteral("Sales|Ops"));
    AIInsight insight = ExportFixture::fullInsight();
    insight.highlightedQuote = QStringLiteral("line one\nline two\r\nline three");
    insight.title = QStringLiteral("Led a team\nof twelve\u2028engineers");
    (void)interview->setInsights({insight});
    const QString md = report(*interview);
    EXPECT_TRUE(md.startsWith(QStringLiteral("# Interview: Screen Backend | Go\n\n")));
    EXPECT_TRUE(md.contains(QStringLiteral("> line one\n> line two\n> line three\n\n")));
    EXPECT_TRUE(md.contains(QStringLiteral("\n### 1. Led a team of twelve engineers\n\n")));

    const QString path = file(QStringLiteral("report.md"));
    ASSERT_TRUE(writeFile(path, md.toUtf8()));
    const QList<QStringList> rows = tableRowsByPandoc(path);
    ASSERT_GE(rows.size(), 10);
    for (const QStringList &row : rows)
        EXPECT_EQ(row.size(), 2) << qPrintable(row.join(QStringLiteral(" ¦ ")));
    EXPECT_TRUE(rows.contains(QStringList{QStringLiteral("Candidate"), QStringLiteral("Ann | Lee Jr.")}));
    EXPECT_TRUE(rows.contains(QStringList{QStringLiteral("Speakers"), QStringLiteral("A|B (system), back\\slash| (mic)")}));
    EXPECT_TRUE(rows.contains(QStringList{QStringLiteral("Organization"), QStringLiteral("Sales|Ops")}));

    // The whole quote is one quotation, and each title one heading.
    const auto html = runTool(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("markdown"),
                                                         QStringLiteral("-t"), QStringLiteral("html"), path});
    const QString page = QString::fromUtf8(html.out).simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("<blockquote> <p>line one line two line three</p> </blockquote>"))) << qPrintable(page);
    EXPECT_EQ(page.count(QStringLiteral("<h1")), 1);
    // The insight's title is one third-level heading, whole.
    EXPECT_EQ(page.count(QStringLiteral("<h3")), 1);
    EXPECT_TRUE(page.contains(QStringLiteral(">1. Led a team of twelve engineers</h3>"))) << qPrintable(page);
}

TEST(MarkdownDuration, MinutesBelowAnHourAndHoursFromOne)
{
    const struct
    {
        double seconds;
        const char *label;
    } cases[] = {{0, "0m 00s"},      {59.9, "0m 59s"},         {425, "7m 05s"},   {3599.99, "59m 59s"},
                 {3600, "1h 00m 00s"}, {3725, "1h 02m 05s"}, {-3, "0m 00s"}, {std::nan(""), "0m 00s"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatDuration(c.seconds), QString::fromLatin1(c.label)) << c.seconds;
}

} // namespace

} // namespace InterviewMarkdownExportTestFile
