// SPDX-License-Identifier: MIT
// One interview as a JSON file, from a real store, read back by jq.
#include "export/ExportFixture.h"

#include "export/ExportRecordBuilder.h"
#include "export/InterviewCsvExport.h"
#include "export/InterviewMarkdownExport.h"
#include "Utilities/Json.h"

#include <cmath>
#include <limits>

namespace {

using namespace ExportTest;
using namespace InterviewExport;

using InterviewJsonExport = ExportFixture;

TEST_F(InterviewJsonExport, FileIsSortedPrettyJsonWithoutNullAndReadsBackWhole)
{
    Interview *interview = richInterview();
    reopen(); // what the store holds, not what is in memory
    interview = context().fetch<Interview>().first();
    const std::optional<QByteArray> json = exportInterviewJSON(*interview);
    ASSERT_TRUE(json);
    ASSERT_TRUE(writeFile(file(QStringLiteral("interview.json")), *json));
    const QByteArray onDisk = readFile(file(QStringLiteral("interview.json")));
    EXPECT_FALSE(onDisk.startsWith("\xEF\xBB\xBF"));

    // jq's sorted pretty form is the file itself, apart from the escaped slashes.
    const auto sorted = runTool(QStringLiteral("jq"), {QStringLiteral("-S"), QStringLiteral("."), file(QStringLiteral("interview.json"))});
    ASSERT_EQ(sorted.exitCode, 0) << sorted.err.constData();
    EXPECT_EQ(QByteArray(onDisk).replace("\\/", "/") + '\n', sorted.out);
    EXPECT_TRUE(onDisk.contains("Acme\\/Globex"));
    EXPECT_EQ(jq(onDisk, QStringLiteral("[paths(. == null)]")), QByteArray("[]"));

    const struct
    {
        const char *filter;
        const char *expected;
    } reads[] = {
        {".status", R"("completed")"},
        {".organizationName, .postingTitle, .folderName", "\"Sales Team\"\n\"Backend Engineer\"\n\"Q1 hiring\""},
        {".roundNumber", "2"},
        {".createdAt, .updatedAt, .scheduledAt", "\"2026-03-01T09:00:00Z\"\n\"2026-03-01T10:00:00Z\"\n\"2026-03-01T09:30:00Z\""},
        {".speakerNames", R"({"microphone":"Interviewer","system":"Candidate","unknown":"Unknown"})"},
        {".segments | map(.startTime)", "[1000,65000]"},
        {".segments | map(.speakerName)", R"(["Interviewer","Candidate"])"},
        {".segments[0] | [.externalId, .translationStatus, .displayText, .sourceLanguageCode, .confidence, .endTime]",
         R"(["chunk-1","translated","Расскажите об Acme.","en",0.9,4000])"},
        {".segments[1] | [.isEdited, .editedAt, .isFinal, .confidence]", R"([true,"2026-03-01T11:00:00Z",true,1])"},
        {".insights[0] | [.type, .urgency, .verdict, .timestamp]", R"(["resumeMatch","medium","mismatch","2026-03-01T10:15:30Z"])"},
        {".insights[0].agentSteps | map(.kind)", R"(["crossRef","verdict"])"},
        {".insights[0].agentSteps[1] | [.citations, .keywords, has(\"detail\"), has(\"reasoning\")]", "[[],[],false,false]"},
        {".insights[0].agentSteps[0].citations[1] | keys", R"(["source"])"},
        {".insights[0] | has(\"id\") or has(\"citationSegmentId\") or has(\"translationStatus\")", "false"},
        {".analysis.overallFit, .analysis.strengths", "\"goodFit\"\n[\"Go\",\"Mentoring\"]"},
        {".interviewerAnalysis.rating", R"("excellent")"},
        {"has(\"archivedAt\") or has(\"calendarEventIdentifier\") or has(\"preferredAudioModeRaw\")", "false"},
    };
    for (const auto &r : reads)
        EXPECT_EQ(jq(onDisk, QString::fromUtf8(r.filter)), QByteArray(r.expected)) << r.filter;
}

/// One optional part of an interview, and the keys its presence or absence decides.
struct OptionalKeyCase
{
    const char *what;
    std::function<void(ExportFixture &, Interview *)> change;
    const char *filter; ///< jq filter over the file
    const char *expected;
};

// The table of what an absent value leaves out and a present one writes (empty texts and
// empty lists included).
const OptionalKeyCase kOptionalKeyCases[] = {
    {"bare interview: every optional key left out", {},
     "[has(\"syncID\",\"title\",\"candidateName\",\"organizationName\",\"postingTitle\",\"folderName\",\"scheduledAt\","
     "\"roundNumber\",\"resumeText\",\"analysis\",\"interviewerAnalysis\")] | unique",
     "[false]"},
    {"bare interview: required keys and empty lists present", {},
     "[.segments, .insights, .isArchived, .status, (.speakerNames|keys)]",
     R"([[],[],false,"pending",["microphone","system","unknown"]])"},
    {"empty title is a present value", [](ExportFixture &, Interview *i) { i->setTitle(QString()); }, ".title", R"("")"},
    {"no-show status", [](ExportFixture &, Interview *i) { i->setStatus(InterviewStatus::NoShow); }, ".status", R"("no_show")"},
    {"segment without end time or confidence",
     [](ExportFixture &f, Interview *i) { f.segment(i, QStringLiteral("system"), 0, QStringLiteral("Hi")); },
     ".segments[0] | [has(\"endTime\"), has(\"confidence\"), has(\"externalId\"), has(\"editedAt\"), .isFinal, .isEdited]",
     "[false,false,false,false,true,false]"},
    {"insight without verdict",
     [](ExportFixture &, Interview *i) {
         AIInsight insight = ExportFixture::fullInsight();
         insight.verdict.reset();
         insight.highlightedQuote.reset();
         (void)i->setInsights({insight});
     },
     ".insights[0] | [has(\"verdict\"), has(\"highlightedQuote\"), .urgency]", R"([false,false,"medium"])"},
    {"insights that cannot be read export as none",
     [](ExportFixture &, Interview *i) { i->setInsightsData(QByteArray("{not json")); }, ".insights", "[]"},
    {"analysis without a judged fit has no null",
     [](ExportFixture &, Interview *i) {
         InterviewAnalysis a;
         a.overallFit.reset();
         a.summary = QStringLiteral("Nothing heard.");
         i->setAnalysis(a);
     },
     ".analysis | [has(\"overallFit\"), .summary]", R"([false,"Nothing heard."])"},
    {"speaker ids map to the interview's names",
     [](ExportFixture &f, Interview *i) {
         f.segment(i, QStringLiteral("candidate"), 1, QStringLiteral("a"));
         f.segment(i, QStringLiteral("interviewer"), 2, QStringLiteral("b"));
         f.segment(i, QStringLiteral("speaker_3"), 3, QStringLiteral("c"));
         f.segment(i, QStringLiteral("System"), 4, QStringLiteral("d"));
     },
     ".segments | map(.speakerName)", R"(["Candidate","Interviewer","Unknown","Unknown"])"},
};

TEST_F(InterviewJsonExport, OptionalKeysFollowTheTable)
{
    for (const OptionalKeyCase &c : kOptionalKeyCases) {
        Interview *interview = bareInterview();
        if (c.change)
            c.change(*this, interview);
        const std::optional<QByteArray> json = exportInterviewJSON(*interview);
        ASSERT_TRUE(json) << c.what;
        EXPECT_EQ(jq(*json, QString::fromUtf8(c.filter)), QByteArray(c.expected)) << c.what;
        EXPECT_EQ(jq(*json, QStringLiteral("[paths(. == null)]")), QByteArray("[]")) << c.what;
        context().deleteRecord(interview);
    }
}

TEST_F(InterviewJsonExport, SegmentsComeOutInStartOrderAndTiesKeepTheStoredOrder)
{
    Interview *interview = bareInterview();
    segment(interview, QStringLiteral("system"), 5000, QStringLiteral("five"));
    segment(interview, QStringLiteral("system"), 1000, QStringLiteral("one"));
    segment(interview, QStringLiteral("system"), 3000, QStringLiteral("three-a"));
    segment(interview, QStringLiteral("microphone"), 3000, QStringLiteral("three-b"));
    reopen();
    interview = context().fetch<Interview>().first();
    QStringList stored;
    for (const TranscriptSegment *s : interview->segments())
        stored << s->text();
    EXPECT_LT(stored.indexOf(QStringLiteral("three-a")), stored.indexOf(QStringLiteral("three-b")));
    const std::optional<QByteArray> json = exportInterviewJSON(*interview);
    ASSERT_TRUE(json);
    EXPECT_EQ(jq(*json, QStringLiteral(".segments | map(.text)")), QByteArray(R"(["one","three-a","three-b","five"])"));
}

TEST_F(InterviewJsonExport, AConfidenceThatIsNotFiniteIsWrittenAsAbsentInEveryFormat)
{
    // An earlier transcription reply could store one (e to the power of a log-probability of 800).
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        Interview *interview = bareInterview();
        segment(interview, QStringLiteral("system"), 0, QStringLiteral("fine"), 500, 0.9);
        segment(interview, QStringLiteral("system"), 1000, QStringLiteral("odd"), 1500, bad);
        const std::optional<QByteArray> json = exportInterviewJSON(*interview);
        ASSERT_TRUE(json);
        EXPECT_EQ(jq(*json, QStringLiteral("[.segments[] | has(\"confidence\")]")), QByteArray("[true,false]"));
        EXPECT_EQ(jq(*json, QStringLiteral(".segments[1].text")), QByteArray(R"("odd")"));
        const QString csv = exportInterviewCSV(*interview);
        EXPECT_TRUE(csv.contains(QStringLiteral("00:01,Candidate,system,odd,,1000,1500,true,false"))) << qPrintable(csv);
        const QString markdown = exportInterviewMarkdown(*interview, time);
        EXPECT_TRUE(markdown.contains(QStringLiteral("**[00:00] Candidate:** (90%) fine\n"))) << qPrintable(markdown);
        EXPECT_TRUE(markdown.contains(QStringLiteral("**[00:01] Candidate:** odd\n"))) << qPrintable(markdown);
        context().deleteRecord(interview);
    }
}

TEST_F(InterviewJsonExport, RecordsReadBackFromTheirFileAndRefuseAWrongShape)
{
    for (Interview *interview : {richInterview(), bareInterview()}) {
        const QByteArray json = encodeInterviewJSON(*interview);
        const ExportableInterview read = ExportableInterview::fromJson(Json::parseObject(json));
        EXPECT_EQ(ExportJsonWriter::encode(read.toJson()), json);
    }
    const QByteArray rich = encodeInterviewJSON(*richInterview());
    const struct
    {
        const char *filter;
        const char *what;
    } broken[] = {
        {"del(.status)", "a required key missing"},
        {".isArchived = \"no\"", "a boolean as text"},
        {".segments[0].startTime = \"1000\"", "a number as text"},
        {".createdAt = \"yesterday\"", "a date that is no date"},
        {".insights[0].agentSteps[0].citations[0] |= del(.source)", "a nested required key missing"},
    };
    for (const auto &b : broken) {
        const QByteArray changed = jq(rich, QString::fromUtf8(b.filter));
        EXPECT_THROW((void)ExportableInterview::fromJson(Json::parseObject(changed)), Json::JsonError) << b.what;
    }
    // Null or missing optional keys are absent; keys it does not know are ignored.
    const ExportableInterview lenient = ExportableInterview::fromJson(
        Json::parseObject(jq(rich, QStringLiteral(".title = null | del(.syncID) | .extra = 1"))));
    EXPECT_FALSE(lenient.title);
    EXPECT_FALSE(lenient.syncID);
}

TEST(ExportLabels, TimestampIsMinutesAndSecondsWithoutWrapping)
{
    const struct
    {
        double ms;
        const char *label;
    } cases[] = {
        {0, "00:00"},          {999, "00:00"},           {-5000, "00:00"},
        {59999, "00:59"},      {65000, "01:05"},         {3600000, "60:00"},
        {4503000, "75:03"},    {(125 * 60 + 3) * 1000.0, "125:03"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"}, {1e300, "153722867280912930:07"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatExportTimestamp(c.ms), QString::fromLatin1(c.label)) << c.ms;
}

} // namespace
