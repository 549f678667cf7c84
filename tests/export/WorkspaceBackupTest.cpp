// SPDX-License-Identifier: MIT
// The workspace backup of one user of a real store shared by two, read back with jq.
#include "WorkspaceSeed.h"

#include "AwaitTask.h"
#include "Golden.h"
#include "export/ExportJson.h"
#include "export/ExternalTool.h"
#include "export/WorkspaceBackup.h"
#include "model/MatchResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;
using ExportTest::runTool;
using TestSupport::awaitTask;

namespace {

class WorkspaceBackupDocument : public WorkspaceSeed
{
protected:
    void SetUp() override
    {
        WorkspaceSeed::SetUp();
        seedTwoUsers();
    }
    /// A posting with a calibration and a candidate with match details, so that the
    /// nested values of the store are written too.
    void addNestedValues()
    {
        CalibrationProfile profile;
        profile.skillWeights.insert(QStringLiteral("SQL"), SkillWeight{0.25, 1, 2});
        profile.skillWeights.insert(QStringLiteral("Go"), SkillWeight{1.5, 3, 0});
        profile.decisionCount = 5;
        profile.offeredCount = 3;
        profile.rejectedCount = 2;
        profile.computedAt = QDateTime(QDate(2026, 3, 2), QTime(12, 0, 0, 750), Qt::UTC);
        bySyncID<JobPosting>(QStringLiteral("JP-PLATFORM"))->setCalibration(profile);
        MatchResult match;
        match.overallScore = 81;
        match.skillGaps = {QStringLiteral("Rust")};
        match.summary = QStringLiteral("Strong on the platform side.");
        match.recommendation = MatchResult::Recommendation::GoodMatch;
        bySyncID<Candidate>(QStringLiteral("C-TWICE"))->setMatchDetails(match);
        bySyncID<TeamMember>(QStringLiteral("TM-DAN"))->setRoleRaw(QStringLiteral("sourcer"));
    }
    /// @return what jq prints for @p filter over @p document, compact.
    static QString jq(const QByteArray &document, const QString &filter)
    {
        const ExportTest::ToolRun run = runTool(QStringLiteral("jq"), {QStringLiteral("-c"), filter}, document);
        EXPECT_TRUE(run.started && run.exitCode == 0) << run.err.toStdString();
        return QString::fromUtf8(run.out).trimmed();
    }
    const QDateTime exportDate = QDateTime(QDate(2026, 3, 9), QTime(10, 20, 30), Qt::UTC);
};

TEST_F(WorkspaceBackupDocument, HoldsTheUsersWorkspaceInItsOrderAsTheGoldenDoes)
{
    addNestedValues();
    const QByteArray document = WorkspaceBackup::encode(*ada, exportDate);

    const ExportTest::ToolRun sorted = runTool(QStringLiteral("jq"), {QStringLiteral("-S"), QStringLiteral(".")}, document);
    ASSERT_EQ(sorted.exitCode, 0) << sorted.err.toStdString();
    TestSupport::expectGolden(QStringLiteral("export/workspace-backup.json"), QString::fromUtf8(sorted.out));
    EXPECT_EQ(jq(document, QStringLiteral("[paths(. == null)] | length")), QStringLiteral("0")) << "no null anywhere";

    // What the golden holds, spelled out.
    const struct
    {
        const char *filter;
        const char *expected;
    } cases[] = {
        {"keys_unsorted", R"(["candidates","consentLogs","exportDate","folders","interviews","jobPostings","organizations","teamMembers","user"])"},
        {".exportDate", R"("2026-03-09T10:20:30Z")"},
        {"[.organizations[] | .sortOrder]", "[0,1,2]"},
        {"[.teamMembers[] | [.name, .organizationName, .role]]",
         R"([["Carol Zero","Sorted Zero","recruiter"],["Dan Two","Sorted Two","sourcer"],["Eve Two","Sorted Two","hiring_manager"]])"},
        {"[.jobPostings[] | [.title, .isActive, .organizationName]]", R"([["Archivist",false,null],["Platform Engineer",true,"Sorted Zero"]])"},
        {"[.folders[] | [.name, .createdAt, .updatedAt]]",
         R"([["Loose","2026-03-01T12:00:00Z","2026-03-01T20:00:00Z"],["Screens","2026-03-01T13:00:00Z","2026-03-01T13:00:00Z"]])"},
        {"[.interviews[] | .syncID]", R"(["I-ONLY","I-FIRST","I-SECOND","I-BOBS-APPLICANT","I-IN-BOBS"])"},
        {"[.interviews[0].segments[] | .startTime]", "[1000,3000,5000]"},
        {"[.interviews[] | select(.syncID == \"I-FIRST\") | .organizationName, .postingTitle, .folderName]",
         R"(["Sorted Zero","Platform Engineer","Screens"])"},
        // Postings first, then interviews; each record once; by the time added, equal times as reached.
        {"[.candidates[] | .name]",
         R"(["Only Interviewed","Reached Twice","Bob's Applicant","Twin A","Twin B","Held In Bob's Org"])"},
        {"[.candidates[] | select(.name == \"Bob's Applicant\") | .posting]", R"(["Bob's Role"])"},
        {"[.candidates[] | select(.name == \"Reached Twice\") | .timelineEvents[] | .title]",
         R"(["Nine","Nine again","Ten","Eleven"])"},
        {"[.candidates[] | select(.name == \"Reached Twice\") | .assignedTo, .matchScore, .matchDetails.recommendation]",
         R"(["Carol Zero",0,"good_match"])"},
        {"[.candidates[] | select(.name == \"Only Interviewed\") | has(\"posting\"), has(\"assignedTo\"), has(\"matchScore\"), .extractedSkills, .timelineEvents]",
         "[false,false,false,[],[]]"},
        {".jobPostings[1].calibrationProfile | [.computedAt, (.skillWeights | keys_unsorted), .skillWeights.SQL.value]",
         R"(["2026-03-02T12:00:00Z",["Go","SQL"],0.25])"},
        {".jobPostings[0] | [has(\"calibrationProfile\"), .niceToHaveSkills, .department]", R"([false,[],"Records"])"},
        {"[.consentLogs[] | .timestamp]", R"(["2026-03-01T01:30:00Z","2026-03-01T02:00:00Z"])"},
        {".user | [.tokenIdentifier, .createdAt == .updatedAt, .companyName, has(\"teamSize\")]",
         R"(["user_ada",true,"Analytical Engines",false])"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jq(document, QString::fromUtf8(c.filter)), QString::fromUtf8(c.expected)) << c.filter;
}

TEST_F(WorkspaceBackupDocument, TwoRunsDifferOnlyInTheirDate)
{
    addNestedValues();
    // One run from the records in memory, one after the store was opened again.
    const std::optional<QByteArray> first = WorkspaceBackup::exportFullBackup(*ada, time);
    reopen();
    time.advance(90min);
    const std::optional<QByteArray> second =
        WorkspaceBackup::exportFullBackup(*userByToken(QStringLiteral("user_ada")), time);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    const auto withoutDate = [](QByteArray bytes) {
        const qsizetype at = bytes.indexOf("\"exportDate\"");
        return bytes.remove(at, bytes.indexOf('\n', at) - at);
    };
    EXPECT_EQ(withoutDate(*first), withoutDate(*second));
    EXPECT_EQ(jq(*second, QStringLiteral(".exportDate")), QStringLiteral("\"2026-01-05T10:30:00Z\""));
}

TEST_F(WorkspaceBackupDocument, ANumberThatIsNotFiniteGivesNoDocument)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char *what;
        std::function<void()> spoil;
    } cases[] = {
        {"an organization's hue", [&] { bySyncID<Organization>(QStringLiteral("ORG-1"))->setColorHue(nan); }},
        {"a member's hue", [&] { bySyncID<TeamMember>(QStringLiteral("TM-EVE"))->setColorHue(inf); }},
        {"a folder's hue", [&] { bySyncID<InterviewFolder>(QStringLiteral("F-LOOSE"))->setColorHue(-inf); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WorkspaceBackup::exportFullBackup(*ada, time));
        c.spoil();
        EXPECT_FALSE(WorkspaceBackup::exportFullBackup(*ada, time));
        EXPECT_THROW((void)WorkspaceBackup::encode(*ada, exportDate), ExportEncodingError);
        EXPECT_FALSE(awaitTask(WorkspaceBackup::exportFullBackupInSlices(ada, &time, 0ms)));
        context().rollback();
    }
}

TEST_F(WorkspaceBackupDocument, ASegmentsConfidenceThatIsNotFiniteIsLeftOutAndTheBackupWritten)
{
    // What an earlier transcription reply with a log-probability of 800 stored.
    Interview *second = bySyncID<Interview>(QStringLiteral("I-SECOND"));
    newSegment(second, 0)->setConfidence(std::numeric_limits<double>::infinity());
    newSegment(second, 1000)->setConfidence(0.5);
    const std::optional<QByteArray> backup = WorkspaceBackup::exportFullBackup(*ada, time);
    ASSERT_TRUE(backup);
    EXPECT_EQ(jq(*backup, QStringLiteral("[.interviews[] | select(.syncID == \"I-SECOND\") | .segments[] | has(\"confidence\")]")),
              QStringLiteral("[false,true]"));
    const std::optional<QByteArray> sliced = awaitTask(WorkspaceBackup::exportFullBackupInSlices(ada, &time, 0ms));
    ASSERT_TRUE(sliced);
    EXPECT_EQ(*sliced, *backup);
}

TEST_F(WorkspaceBackupDocument, AUserWithNothingGetsSevenEmptyArrays)
{
    User *carl = newUser(QStringLiteral("user_carl"), QStringLiteral("carl@example.com"), std::nullopt, at(3));
    const QByteArray document = WorkspaceBackup::encode(*carl, exportDate);
    EXPECT_EQ(jq(document, QStringLiteral(".")),
              QStringLiteral(R"({"candidates":[],"consentLogs":[],"exportDate":"2026-03-09T10:20:30Z","folders":[],)"
                             R"("interviews":[],"jobPostings":[],"organizations":[],"teamMembers":[],)"
                             R"("user":{"createdAt":"2026-03-01T03:00:00Z","email":"carl@example.com",)"
                             R"("setupCompleted":false,"tokenIdentifier":"user_carl","updatedAt":"2026-03-01T03:00:00Z"}})"));
}

TEST_F(WorkspaceBackupDocument, InSlicesTheEventLoopRunsAndTheDocumentIsTheSame)
{
    addNestedValues();
    const std::optional<QByteArray> whole = WorkspaceBackup::exportFullBackup(*ada, time);
    ASSERT_TRUE(whole);

    auto out = std::make_shared<TestSupport::detail::Outcome<std::optional<QByteArray>>>();
    auto running = TestSupport::detail::runInto<std::optional<QByteArray>>(
        WorkspaceBackup::exportFullBackupInSlices(ada, &time, 0ms), out);
    EXPECT_FALSE(out->done) << "it lets the event loop run";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return out->done; }));
    ASSERT_FALSE(out->error);
    ASSERT_TRUE(out->value && *out->value);
    EXPECT_EQ(**out->value, *whole);

    // The store closing half-way ends it with nothing.
    auto closed = std::make_shared<TestSupport::detail::Outcome<std::optional<QByteArray>>>();
    auto closing = TestSupport::detail::runInto<std::optional<QByteArray>>(
        WorkspaceBackup::exportFullBackupInSlices(ada, &time, 0ms), closed);
    ASSERT_FALSE(closed->done);
    close();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closed->done; }));
    ASSERT_FALSE(closed->error);
    EXPECT_FALSE(closed->value && *closed->value);
}

// A transcript longer than one part is read from the file and copied over several turns: the
// same document, every segment once, in transcript order.
TEST_F(WorkspaceBackupDocument, ALongTranscriptCopiedInPartsGivesTheSameDocument)
{
    Interview *second = bySyncID<Interview>(QStringLiteral("I-SECOND"));
    const qsizetype before = second->segments().size();
    // Given in reverse: the copy puts them in order.
    for (int n = 4500; n > 0; --n)
        newSegment(second, 1000.0 + n, std::nullopt, QStringLiteral("Part of a long answer, %1.").arg(n));
    const std::optional<QByteArray> whole = WorkspaceBackup::exportFullBackup(*ada, time);
    ASSERT_TRUE(whole);
    // The store opened again: no transcript is read yet.
    reopen();
    QPointer<User> reopened = userByToken(QStringLiteral("user_ada"));
    ASSERT_FALSE(bySyncID<Interview>(QStringLiteral("I-SECOND"))->isRelationshipLoaded(Interview::Segments));
    const std::optional<QByteArray> sliced = awaitTask(WorkspaceBackup::exportFullBackupInSlices(reopened, &time, 0ms));
    ASSERT_TRUE(sliced);
    EXPECT_EQ(*sliced, *whole);
    const QString segments = QStringLiteral(R"(.interviews[] | select(.syncID == "I-SECOND") | .segments)");
    EXPECT_EQ(jq(*sliced, segments + QStringLiteral(" | length")), QString::number(before + 4500));
    EXPECT_EQ(jq(*sliced, segments + QStringLiteral(" | map(.startTime) | . == sort")), QStringLiteral("true"));
    EXPECT_EQ(jq(*sliced, segments + QStringLiteral(" | last | .text")), QStringLiteral("\"Part of a long answer, 4500.\""));
}

} // namespace
