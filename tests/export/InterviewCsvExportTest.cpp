// SPDX-License-Identifier: MIT
// The CSV file of one interview, read back by Python's csv module.
#include "export/ExportFixture.h"

#include "export/ExportRecordBuilder.h"
#include "export/InterviewCsvExport.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace InterviewCsvExportTestFile {

using namespace ExportTest;
using InterviewExport::exportInterviewCSV;

namespace {

const char kTranscriptHeader[] = "Timestamp,Speaker,SpeakerID,Text,Confidence,StartTime_ms,EndTime_ms,IsFinal,IsEdited";

/// The rows Python's csv reader makes of the file at @p path.
QList<QStringList> readWithPython(const QString &path)
{
    const auto run = runTool(QStringLiteral("python3"),
                             {QStringLiteral("-c"),
                              QStringLiteral("import csv, json, sys\n"
                                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                             "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                              path});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(run.out).array()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

class InterviewCsvExport : public ExportFixture
{
protected:
    QList<QStringList> exportAndRead(const Interview &interview)
    {
        const QString path = file(QStringLiteral("interview.csv"));
        EXPECT_TRUE(writeFile(path, exportInterviewCSV(interview).toUtf8()));
        return readWithPython(path);
    }
};

TEST_F(InterviewCsvExport, BareInterviewIsExactlyTheTranscriptHeader)
{
    const QString csv = exportInterviewCSV(*bareInterview());
    EXPECT_EQ(csv, QString::fromLatin1(kTranscriptHeader));
    EXPECT_EQ(csv.size(), 84);
}

TEST_F(InterviewCsvExport, HostileCellsReadBackWholeAndFormulasAreNeutralised)
{
    Interview *interview = bareInterview();
    interview->setSpeakerNameSystem(QStringLiteral("Lee, Ann"));
    interview->setSpeakerNameMicrophone(QStringLiteral("=HYPERLINK(\"http://x\")"));
    const struct
    {
        const char *speaker;
        const char *text;
        const char *readBack; // the Text cell as a spreadsheet reads it
    } cells[] = {
        {"system", "one, two", "one, two"},
        {"system", "she said \"twelve\"", "she said \"twelve\""},
        {"system", "line one\nline two", "line one\nline two"},
        {"system", "carriage\rreturn", "carriage\rreturn"},
        {"system", "=SUM(A1:A9)", "'=SUM(A1:A9)"},
        {"system", "+1 555", "'+1 555"},
        {"system", "-5 years", "'-5 years"},
        {"system", "@cmd", "'@cmd"},
        {"system", "\ttabbed", "'\ttabbed"},
        {"system", "\rreturned", "'\rreturned"},
        {"odd,id", "speaker id with a comma", "speaker id with a comma"},
        {"microphone", "  spaces kept  ", "  spaces kept  "},
    };
    double start = 0;
    for (const auto &c : cells)
        segment(interview, QString::fromUtf8(c.speaker), start += 1000, QString::fromUtf8(c.text));
    AIInsight insight = ExportFixture::fullInsight();
    insight.title = QStringLiteral("Team, \"size\"");
    insight.keywords = {QStringLiteral("a,b"), QStringLiteral("c")};
    (void)interview->setInsights({insight});
    InterviewAnalysis analysis;
    analysis.overallFit = FitLevel::StrongFit;
    analysis.summary = QStringLiteral("=cmd|' /C calc'!A0");
    analysis.strengths = {QStringLiteral("Go, Rust")};
    analysis.recommendation = QStringLiteral("Hire");
    interview->setAnalysis(analysis);

    const QList<QStringList> rows = exportAndRead(*interview);
    const qsizetype n = qsizetype(std::size(cells));
    ASSERT_EQ(rows.size(), 1 + n + 4 + 4) << "header, segments, insights section, analysis section";
    for (qsizetype i = 0; i < n; ++i) {
        SCOPED_TRACE(cells[i].text);
        const QStringList &row = rows.at(1 + i);
        ASSERT_EQ(row.size(), 9) << "no cell shifted the columns";
        EXPECT_EQ(row.at(3), QString::fromUtf8(cells[i].readBack));
        EXPECT_EQ(row.at(2), QString::fromUtf8(cells[i].speaker));
    }
    EXPECT_EQ(rows.at(1).at(1), QStringLiteral("Lee, Ann"));
    EXPECT_EQ(rows.at(n).at(1), QStringLiteral("'=HYPERLINK(\"http://x\")"));

    const qsizetype insights = 1 + n;
    EXPECT_EQ(rows.at(insights), QStringList{}) << "an empty line before the section";
    EXPECT_EQ(rows.at(insights + 1), QStringList{QStringLiteral("# AI Insights")});
    const QStringList insightRow = rows.at(insights + 3);
    ASSERT_EQ(insightRow.size(), 10);
    EXPECT_EQ(insightRow.mid(0, 4), (QStringList{QStringLiteral("resumeMatch"), QStringLiteral("Medium"),
                                                 QStringLiteral("mismatch"), QStringLiteral("Team, \"size\"")}));
    EXPECT_EQ(insightRow.at(5), QStringLiteral("a,b; c"));
    EXPECT_EQ(insightRow.at(8), QStringLiteral("Resume: Acme; https://example.com/acme"));
    EXPECT_EQ(insightRow.at(9), QStringLiteral("2"));

    const QStringList analysisRow = rows.last();
    EXPECT_EQ(rows.at(rows.size() - 3), QStringList{QStringLiteral("# Candidate Analysis")});
    EXPECT_EQ(analysisRow, (QStringList{QStringLiteral("Strong Fit"), QStringLiteral("'=cmd|' /C calc'!A0"),
                                        QStringLiteral("Go, Rust"), QString(), QStringLiteral("Hire")}));
}

TEST_F(InterviewCsvExport, NumbersAndTimesInTheCLocale)
{
    Interview *interview = bareInterview();
    segment(interview, QStringLiteral("system"), -5000, QStringLiteral("before"), std::nullopt, std::nullopt);
    segment(interview, QStringLiteral("system"), 59999, QStringLiteral("a"), 60500.4, 1.0);
    segment(interview, QStringLiteral("system"), 4503000, QStringLiteral("b"), 4504000, 0.9);
    segment(interview, QStringLiteral("system"), 3600000, QStringLiteral("c"), std::nullopt, 0.12345);
    const QStringList lines = exportInterviewCSV(*interview).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(1), QStringLiteral("00:00,Candidate,system,before,,-5000,,true,false"));
    EXPECT_EQ(lines.at(2), QStringLiteral("00:59,Candidate,system,a,1.000,59999,60500,true,false"));
    EXPECT_EQ(lines.at(3), QStringLiteral("60:00,Candidate,system,c,0.123,3600000,,true,false"));
    EXPECT_EQ(lines.at(4), QStringLiteral("75:03,Candidate,system,b,0.900,4503000,4504000,true,false"));
}

TEST_F(InterviewCsvExport, SectionsAppearOnlyWithTheirContent)
{
    Interview *interview = bareInterview();
    segment(interview, QStringLiteral("system"), 0, QStringLiteral("hi"));
    interview->setInsightsData(QByteArray("[]"));
    InterviewAnalysis analysis;
    analysis.overallFit.reset();
    analysis.summary = QStringLiteral("Nothing heard.");
    interview->setAnalysis(analysis);
    EXPECT_EQ(exportInterviewCSV(*interview),
              QString::fromLatin1(kTranscriptHeader)
                  + QStringLiteral("\n00:00,Candidate,system,hi,,0,,true,false\n\n# Candidate Analysis\n"
                                   "OverallFit,Summary,Strengths,Concerns,Recommendation\nNot assessed,Nothing heard.,,,"));
    interview->setInsightsData(QByteArray("not json"));
    interview->setAnalysis(std::nullopt);
    EXPECT_EQ(exportInterviewCSV(*interview).count(QLatin1Char('\n')), 1) << "undecodable insights give no section";
}

} // namespace

} // namespace InterviewCsvExportTestFile
