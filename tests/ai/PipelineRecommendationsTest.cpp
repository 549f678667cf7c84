// SPDX-License-Identifier: MIT
// velq: no-unity
// Pipeline recommendations: the five rules case by case on real records, days counted on the
// local clock, the order, and the briefing over the loopback fakes.
#include "ScoringFixture.h"

#include "AwaitTask.h"
#include "FakeGemini.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "ai/AIModelError.h"
#include "ai/AITranslationService.h"
#include "ai/PipelineRecommendations.h"
#include "model/Interview.h"
#include "Utilities/Localization.h"
#include "Utilities/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::awaitTask;
using Urgency = RecommendationUrgency;

// Only the kinds that carry an argument print one: a status for MoveToStatus, an intent for
// SendEmail. An expected string such as "moveToStatus(interviewed)" therefore pins the target as
// well as the kind.
QString describe(const SuggestedAction &a)
{
    switch (a.kind) {
    case SuggestedAction::Kind::MoveToStatus: return QStringLiteral("moveToStatus(%1)").arg(rawValue(a.status));
    case SuggestedAction::Kind::SendEmail: return QStringLiteral("sendEmail(%1)").arg(rawValue(a.intent));
    case SuggestedAction::Kind::ScheduleInterview: return QStringLiteral("scheduleInterview");
    case SuggestedAction::Kind::OpenCandidate: return QStringLiteral("openCandidate");
    }
    // Reached when the kind matches none of the cases above. The empty text then fails the
    // comparison instead of passing for a known action.
    return {};
}

/// "<type> <urgency> <primary> <secondary>", the parts of a recommendation its rule decides.
QString describe(const PipelineRecommendation &r)
{
    // Indexed by the numeric value of the urgency, so the words must stay in the order of the
    // enum. A further level without a word here would read past the end of the array.
    static const char *urgencies[] = {"low", "medium", "high"};
    return rawValue(r.type) + QLatin1Char(' ') + QLatin1String(urgencies[int(r.urgency)]) + QLatin1Char(' ')
           + describe(r.suggestedAction) + QLatin1Char(' ')
           + (r.secondaryAction ? describe(*r.secondaryAction) : QStringLiteral("-"));
}

// Keeps the order of the list, so comparing the result with an expected QStringList checks the
// sorting and the number of recommendations as well as their content.
QStringList describe(const QList<PipelineRecommendation> &list)
{
    QStringList out;
    for (const PipelineRecommendation &r : list)
        out.append(describe(r));
    return out;
}

// The offset or "Z" in the text is part of the parsed instant, so the clock-change tests do not
// depend on the machine's own zone. Malformed text gives an invalid QDateTime, which is not
// checked here.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Builds candidates in a chosen pipeline state and hands them to the generator with the fixture's
// clock and an explicit zone, so the number of days does not depend on when or where the test
// runs.
class PipelineRecommendationsTest : public ScoringFixture
{
protected:
    void SetUp() override
    {
        ScoringFixture::SetUp();
        // Titles and reasons are compared as English text, so the language is pinned before a test
        // body runs. A test may overwrite the key later, as the Russian check does.
        UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("en"));
    }
    void TearDown() override
    {
        // Removes whatever language the test left behind, so that "ru" does not carry over into
        // the next test. This happens before the base fixture is taken down.
        UserDefaults::open()->remove(QLatin1String(Constants::kAppLanguageKey));
        ScoringFixture::TearDown();
    }

    // Names the state of the latest interview. Every value except None also creates an older
    // interview with its own analysis.
    enum class Interviews { None, Unanalysed, GoodFit, PartialFit };

    /// A candidate last updated @p age before now; the update time is set last, since
    /// storing a match or skills stamps it.
    Candidate *candidate(PipelineStatus status, std::optional<qint64> score, std::optional<QString> email,
                         std::chrono::seconds age, Interviews interviews = Interviews::None)
    {
        Candidate *c = newCandidate(nullptr, status);
        c->setMatchScore(score);
        c->setEmail(email);
        if (interviews != Interviews::None) {
            // The older interview is a decoy: 30 days old and a strong fit. If the rule took the
            // best or the last analysed interview, the partial-fit and unanalysed rows would
            // suggest an offer instead of the rejection they expect.
            Interview *older = newInterview();
            older->setCandidate(c);
            older->setCreatedAt(time.now().addDays(-30));
            older->setAnalysis(InterviewAnalysis{FitLevel::StrongFit, {}, {}, {}, {}});
            Interview *latest = newInterview();
            latest->setCandidate(c);
            if (interviews != Interviews::Unanalysed)
                latest->setAnalysis(InterviewAnalysis{interviews == Interviews::GoodFit ? FitLevel::GoodFit
                                                                                         : FitLevel::PartialFit,
                                                      {}, {}, {}, {}});
        }
        // A negative age puts the update in the future: -days(3) is -259200 seconds, which is
        // subtracted and so lands three days after now.
        c->setUpdatedAt(time.now().addSecs(-age.count()));
        return c;
    }

    // The default zone is UTC, which has no clock changes, so an age of n times 86400 seconds is
    // exactly n days. Tests about local clocks pass their own zone.
    QList<PipelineRecommendation> run(const QList<Candidate *> &candidates, const QTimeZone &zone = QTimeZone::utc())
    {
        return PipelineRecommendations::generate(candidates, time.now(), zone);
    }
};

// A nominal day of 86400 seconds. It equals a calendar day only while the zone's offset stays the
// same.
constexpr std::chrono::seconds days(qint64 n)
{
    return std::chrono::seconds(n * 86400);
}

// The rows sit on both sides of the limits. Scores 74 and 75 decide whether a screening candidate
// is stuck. Five days make a candidate stale, while one hour less counts as four days and gives
// nothing. Six and seven days do the same for a missing interview. When a limit changes, the rows
// on both sides of it have to be looked at.
TEST_F(PipelineRecommendationsTest, RulesCaseByCase)
{
    using S = PipelineStatus;
    using I = Interviews;
    const auto mail = std::optional<QString>(QStringLiteral("grace@example.com"));
    const struct
    {
        // Printed by SCOPED_TRACE when a row fails, so it should say what sets the row apart.
        const char *what;
        PipelineStatus status;
        // No value means the candidate was not scored, which keeps the high-score and
        // acknowledgment rules out of a row. The rows with 99 show that a high score adds nothing
        // once a candidate is interviewed or offered.
        std::optional<qint64> score;
        // An empty optional and an optional holding an empty string differ here: {} blocks the
        // acknowledgment rule, while QString() lets it apply.
        std::optional<QString> email;
        std::chrono::seconds age;
        Interviews interviews;
        // Listed in output order: higher urgency first, and within one urgency the order of the
        // rules, since the recommendations of one candidate share the same number of days. At
        // seven days after an interview, the high interview rule therefore precedes the medium
        // stale rule.
        QStringList expected;
    } cases[] = {
        {"rejected and untouched for 30 days", S::Rejected, 95, mail, days(30), I::None, {}},
        {"new, no score, exactly 5 days", S::New, {}, {}, days(5), I::None,
         {"staleCandidate medium sendEmail(followUp) openCandidate"}},
        {"new, no score, 10 days", S::New, {}, {}, days(10), I::None,
         {"staleCandidate high sendEmail(followUp) openCandidate"}},
        {"new, no score, 4 days and 23 hours", S::New, {}, {}, days(5) - std::chrono::hours(1), I::None, {}},
        {"screening, score 75", S::Screening, 75, {}, days(0), I::None,
         {"highScoreStuck medium moveToStatus(interviewed) scheduleInterview"}},
        {"screening, score 85", S::Screening, 85, {}, days(0), I::None,
         {"highScoreStuck high moveToStatus(interviewed) scheduleInterview"}},
        {"screening, score 74", S::Screening, 74, {}, days(0), I::None, {}},
        {"new, 90, e-mail, 2 days", S::New, 90, mail, days(2), I::None,
         {"highScoreStuck high moveToStatus(screening) scheduleInterview",
          "noAcknowledgment high sendEmail(acknowledgment) moveToStatus(screening)"}},
        {"new, 90, e-mail, 5 days", S::New, 90, mail, days(5), I::None,
         {"highScoreStuck high moveToStatus(screening) scheduleInterview",
          "noAcknowledgment high sendEmail(acknowledgment) moveToStatus(screening)",
          "staleCandidate medium sendEmail(followUp) openCandidate"}},
        {"new, 80, e-mail, 3 days", S::New, 80, mail, days(3), I::None,
         {"highScoreStuck medium moveToStatus(screening) scheduleInterview",
          "noAcknowledgment low sendEmail(acknowledgment) moveToStatus(screening)"}},
        {"new, 80, no e-mail, 3 days", S::New, 80, {}, days(3), I::None,
         {"highScoreStuck medium moveToStatus(screening) scheduleInterview"}},
        {"new, 80, an empty address counts, 3 days", S::New, 80, QString(), days(3), I::None,
         {"highScoreStuck medium moveToStatus(screening) scheduleInterview",
          "noAcknowledgment low sendEmail(acknowledgment) moveToStatus(screening)"}},
        {"interviewed 3 days ago, good fit", S::Interviewed, {}, {}, days(3), I::GoodFit,
         {"interviewCompletedNoAction medium moveToStatus(offered) openCandidate"}},
        {"interviewed 3 days ago, partial fit", S::Interviewed, {}, {}, days(3), I::PartialFit,
         {"interviewCompletedNoAction medium moveToStatus(rejected) openCandidate"}},
        {"interviewed 3 days ago, latest not analysed", S::Interviewed, {}, {}, days(3), I::Unanalysed,
         {"interviewCompletedNoAction medium moveToStatus(rejected) openCandidate"}},
        {"interviewed 3 days ago, no interview", S::Interviewed, {}, {}, days(3), I::None,
         {"interviewCompletedNoAction medium moveToStatus(rejected) openCandidate"}},
        {"interviewed 7 days ago, good fit", S::Interviewed, {}, {}, days(7), I::GoodFit,
         {"interviewCompletedNoAction high moveToStatus(offered) openCandidate",
          "staleCandidate medium sendEmail(followUp) openCandidate"}},
        {"interviewed 2 days ago", S::Interviewed, 99, {}, days(2), I::GoodFit, {}},
        {"screening 7 days with an interview", S::Screening, {}, {}, days(7), I::Unanalysed,
         {"staleCandidate medium sendEmail(followUp) openCandidate"}},
        {"screening 7 days without interview", S::Screening, {}, {}, days(7), I::None,
         {"staleCandidate medium sendEmail(followUp) openCandidate",
          "screeningNoInterview medium scheduleInterview sendEmail(invite)"}},
        {"screening 6 days without interview", S::Screening, {}, {}, days(6), I::None,
         {"staleCandidate medium sendEmail(followUp) openCandidate"}},
        {"offered, untouched for 20 days", S::Offered, 99, mail, days(20), I::GoodFit,
         {"staleCandidate high sendEmail(followUp) openCandidate"}},
        {"updated in the future", S::New, 90, mail, -days(3), I::None,
         {"highScoreStuck high moveToStatus(screening) scheduleInterview"}},
    };
    EXPECT_TRUE(run({}).isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The generator gets a list of one, so candidates made for earlier rows do not add
        // recommendations to this one.
        EXPECT_EQ(describe(run({candidate(c.status, c.score, c.email, c.age, c.interviews)})), c.expected);
    }
}

TEST_F(PipelineRecommendationsTest, EachRecommendationCarriesTheCandidateAndItsTexts)
{
    // The same state as the table row "new, 90, e-mail, 5 days", chosen because three rules apply
    // at once and their texts can be compared side by side.
    Candidate *c = candidate(PipelineStatus::New, 90, QStringLiteral("grace@example.com"), days(5));
    // The name contains a placeholder on purpose. If a text were filled by chained arg() calls
    // with the name first, the next value would replace the %1 inside the name, for example giving
    // "Grace 90".
    c->setName(QStringLiteral("Grace %1"));
    c->setExtractedRole(QStringLiteral("Analyst"));
    c->setExtractedSummary(QStringLiteral("SQL and dbt."));
    // Set again after the other setters, so the age is five days whatever they did to the update
    // time.
    c->setUpdatedAt(time.now().addDays(-5));
    const QList<PipelineRecommendation> list = run({c});
    // Must be fatal, because the checks below read positions 0 and 1 of the list.
    ASSERT_EQ(list.size(), 3);
    QStringList texts;
    for (const PipelineRecommendation &r : list) {
        EXPECT_EQ(r.candidateID, c->persistentModelID());
        EXPECT_EQ(r.candidateName, QStringLiteral("Grace %1"));
        EXPECT_EQ(r.candidateRole, QStringLiteral("Analyst"));
        EXPECT_EQ(r.candidateSummary, QStringLiteral("SQL and dbt."));
        EXPECT_EQ(r.candidateStatus, PipelineStatus::New);
        EXPECT_EQ(r.matchScore, 90);
        EXPECT_EQ(r.daysSinceLastUpdate, 5);
        texts.append(r.title + QStringLiteral(" | ") + r.reason);
    }
    // Both recommendations belong to one candidate, so an id derived from the candidate alone
    // would collide.
    EXPECT_NE(list.at(0).id, list.at(1).id);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Advance Grace %1 | Scored 90% but still in New"),
                                  QStringLiteral("Acknowledge Grace %1 | High-score candidate with no acknowledgment sent"),
                                  QStringLiteral("Follow up with Grace %1 | No status change in 5 days")}));
    // The label shows the display name "Screening", not the raw value "screening" that describe()
    // prints.
    EXPECT_EQ(list.at(0).suggestedAction.label(), QStringLiteral("Move to Screening"));

    // The language is changed between two runs on the same candidate, so the texts must be looked
    // up during generation. Position 2 is the stale rule, and five days need the Russian plural
    // form "дней".
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), QStringLiteral("ru"));
    EXPECT_EQ(run({c}).at(2).reason, QStringLiteral("Статус не менялся 5 дней"));
}

TEST_F(PipelineRecommendationsTest, DaysAreCountedOnTheLocalClock)
{
    // A week in Berlin with the spring clock change: five local days take 119 hours.
    const QDateTime now = at("2026-03-31T12:00:00+02:00");
    // An offered candidate without score or e-mail can only trigger the stale rule here, so one
    // result or none tells whether five days were counted. The update time is replaced on the next
    // line.
    Candidate *c = candidate(PipelineStatus::Offered, {}, {}, days(0));
    c->setUpdatedAt(at("2026-03-26T12:00:00+01:00"));
    // Guards the premise of the test: five calendar days are 120 hours, less the hour skipped in
    // spring. Dividing the elapsed seconds by 86400 would give four.
    ASSERT_EQ(c->updatedAt().secsTo(now), 119 * 3600);
    const QList<PipelineRecommendation> berlin = PipelineRecommendations::generate({c}, now, QTimeZone("Europe/Berlin"));
    ASSERT_EQ(berlin.size(), 1);
    EXPECT_EQ(berlin.first().daysSinceLastUpdate, 5);
    EXPECT_EQ(berlin.first().type, RecommendationType::StaleCandidate);
    // In UTC the span runs from 11:00 on the 26th to 10:00 on the 31st, one hour short of the
    // fifth day.
    EXPECT_TRUE(PipelineRecommendations::generate({c}, now, QTimeZone::utc()).isEmpty())
        << "in UTC the same 119 hours are four days";

    // Back in October: at 02:30 on the 25th the fifth day was complete; twenty minutes after
    // the clocks went back they show 02:20 again, and it stays complete.
    c->setUpdatedAt(at("2026-10-20T00:30:00Z"));
    // The update was at 02:30 Berlin time and now is 02:20 after the change, though 120 hours and
    // 50 minutes have passed. Comparing only the clock times would drop the count back to four.
    const QList<PipelineRecommendation> repeated =
        PipelineRecommendations::generate({c}, at("2026-10-25T01:20:00Z"), QTimeZone("Europe/Berlin"));
    ASSERT_EQ(repeated.size(), 1);
    EXPECT_EQ(repeated.first().daysSinceLastUpdate, 5);
}

TEST_F(PipelineRecommendationsTest, MostUrgentFirstThenLongestWaitingAndStableOtherwise)
{
    // Two high ones with 12 and 30 days come out as 30, then 12; a medium one with 40 days
    // after every high one; equal ones in candidate order.
    Candidate *screening40 = candidate(PipelineStatus::Screening, {}, {}, days(40));
    Candidate *high12 = candidate(PipelineStatus::Offered, {}, {}, days(12));
    Candidate *high30 = candidate(PipelineStatus::Offered, {}, {}, days(30));
    // Has the same urgency and days as high12, so only a stable sort keeps it behind high12 as in
    // the input.
    Candidate *alsoHigh12 = candidate(PipelineStatus::Offered, {}, {}, days(12));
    QStringList order;
    // The name leads the line because type and days are identical for the two 12-day candidates.
    for (const PipelineRecommendation &r : run({screening40, high12, high30, alsoHigh12}))
        order.append(r.candidateName + QLatin1Char(' ') + rawValue(r.type) + QLatin1Char(' ')
                     + QString::number(r.daysSinceLastUpdate));
    const auto line = [](Candidate *c, const char *rest) -> QString { return c->name() + QLatin1Char(' ') + QLatin1String(rest); };
    // screening40 shows up at both ends. After 40 days its stale recommendation is high and leads
    // the list, while its missing interview is medium and comes last, although it has waited
    // longer than the high ones before it.
    EXPECT_EQ(order, (QStringList{line(screening40, "staleCandidate 40"), line(high30, "staleCandidate 30"),
                                  line(high12, "staleCandidate 12"), line(alsoHigh12, "staleCandidate 12"),
                                  line(screening40, "screeningNoInterview 40")}));
}

class PipelineBriefingTest : public PipelineRecommendationsTest
{
protected:
    void SetUp() override
    {
        PipelineRecommendationsTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // its server.
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
    }

    // Builds n recommendations whose texts can be worked out from their position: item i waits i +
    // 4 days and is high for odd i, low for even i. Item 1 is thus "5 days, High" and item 10 "14
    // days, Low". The other fields keep their defaults.
    static QList<PipelineRecommendation> numbered(int n)
    {
        QList<PipelineRecommendation> list;
        for (int i = 1; i <= n; ++i) {
            PipelineRecommendation r;
            r.title = QStringLiteral("Follow up with C%1").arg(i);
            r.reason = QStringLiteral("No status change in %1 days").arg(i + 4);
            r.urgency = i % 2 ? Urgency::High : Urgency::Low;
            list.append(r);
        }
        return list;
    }

    // Waits for the task and returns its value. An error thrown by the task comes out of this
    // call, which the failure test relies on.
    QString briefing(const QList<PipelineRecommendation> &list)
    {
        return awaitTask(PipelineRecommendations::summarize(translator, list));
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    // The fakes take pointers to the servers, so the servers must be declared before them: members
    // are built in declaration order and destroyed in reverse.
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
    AITranslationService translator;
};

TEST_F(PipelineBriefingTest, TheFirstTenLinesGoToTheModel)
{
    // Only the Gemini key is set, which is why the OpenAI fake must have received no chat request.
    config.set("GEMINI_API_KEY", "AIzaGemini0123456789");
    gemini.replyHonouringFormat(QStringLiteral("  Three candidates need a decision today.\n"));
    EXPECT_EQ(briefing(numbered(15)), QStringLiteral("Three candidates need a decision today."));
    ASSERT_EQ(gemini.generateRequestCount(), 1);
    EXPECT_EQ(openai.chatRequestCount(), 0);
    // The briefing is prose: asked for as text, not held in a JSON object.
    EXPECT_EQ(FakeGemini::requestedFormat(gemini.generateRequests().first()), QStringLiteral("text/plain"));
    const QJsonObject body = gemini.generateRequests().first().json();
    const QString user = body[QStringLiteral("contents")].toArray().at(0).toObject()[QStringLiteral("parts")].toArray()
                             .at(0).toObject()[QStringLiteral("text")].toString();
    const QStringList lines = user.split(QLatin1Char('\n'));
    // Fifteen recommendations go in and ten lines come out. The exact count also shows that the
    // text has no trailing line break, since split() would then return an eleventh, empty entry.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.first(), QStringLiteral("- Follow up with C1: No status change in 5 days (urgency: High)"));
    EXPECT_EQ(lines.last(), QStringLiteral("- Follow up with C10: No status change in 14 days (urgency: Low)"));
    EXPECT_EQ(body[QStringLiteral("system_instruction")].toObject()[QStringLiteral("parts")].toArray().at(0).toObject()
                  [QStringLiteral("text")].toString(),
              QStringLiteral("You are an HR assistant. Summarize these pipeline recommendations into a 2-3 sentence "
                             "briefing for a hiring manager. Be concise and actionable. Focus on the most urgent items."));
    EXPECT_DOUBLE_EQ(body[QStringLiteral("generationConfig")].toObject()[QStringLiteral("temperature")].toDouble(), 0.3);
}

// Calls the reply reader directly, without a server. A JSON object is unwrapped when it holds a
// text, as under "summary". An array, a bare string, an object without a text and broken JSON come
// back as they were, with only the surrounding whitespace removed.
TEST_F(PipelineBriefingTest, RepliesReadAsTheBriefing)
{
    const struct
    {
        const char *reply;
        const char *expected;
    } cases[] = {
        {"  {\"summary\": \"Two offers wait.\"}\n", "Two offers wait."},
        {"[\"Two offers wait.\"]", "[\"Two offers wait.\"]"},
        {" {\"count\": 3} ", "{\"count\": 3}"},
        {"{}", "{}"},
        {"\"just a string\"", "\"just a string\""},
        {"{\"summary\": \"unclosed\"", "{\"summary\": \"unclosed\""},
        {"\n\tPlain prose.  \n", "Plain prose."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(PipelineRecommendations::briefingFromReply(QString::fromUtf8(c.reply)), QString::fromUtf8(c.expected));
    }
}

TEST_F(PipelineBriefingTest, KeysFailuresAndTranslation)
{
    // No key: the unavailable text is the briefing, and no service is asked.
    EXPECT_EQ(briefing(numbered(3)),
              QStringLiteral("AI service is currently unavailable. Please contact your workspace administrator."));
    // Both counts are non-negative, so a sum of zero means neither service was called.
    EXPECT_EQ(gemini.generateRequestCount() + openai.chatRequestCount(), 0);

    // Gemini fails: OpenAI's reply, cleaned, and no error. An empty list is still sent.
    config.set("GEMINI_API_KEY", "AIzaGemini0123456789");
    // With both keys set Gemini is asked first, and its status 500 makes the call move on to
    // OpenAI.
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    gemini.replyWith(FakeReply::text("{\"error\":{\"message\":\"internal\"}}", 500, "application/json"));
    // The text sits under "briefing" here rather than "summary", and it is unwrapped all the same.
    openai.replyWith(QStringLiteral("{\"briefing\": \"Nothing urgent this week.\"}"));
    EXPECT_EQ(briefing({}), QStringLiteral("Nothing urgent this week."));
    // The second message carries the recommendation lines, so an empty list gives an empty text.
    EXPECT_EQ(openai.chatRequests().last().json()[QStringLiteral("messages")].toArray().at(1).toObject()
                  [QStringLiteral("content")].toString(),
              QString());

    // OpenAI fails as well: its error, unchanged.
    openai.replyWith(FakeReply::text("{}", 502, "application/json"));
    try {
        (void)briefing(numbered(1));
        ADD_FAILURE() << "no error for a failed call";
    } catch (const AIModelError &e) {
        // The message names status 502, the failure of the last service tried, and not the 500
        // from Gemini.
        EXPECT_EQ(e.errorDescription(), QStringLiteral("OpenAI API returned status 502."));
    }

    // A Russian target: Gemini writes, the translator (OpenAI) translates.
    config.set("VELQ_TRANSLATION_TARGET_LANGUAGE", QStringLiteral("ru"));
    gemini.replyWith(QStringLiteral("Two strong candidates are waiting for an offer decision this week."));
    // The prefix marks text that went through the translator, so the expected briefing shows that
    // Gemini's sentence was translated exactly once.
    openai.translateWith([](const QString &text) { return std::optional<QString>(QStringLiteral("RU: ") + text); });
    EXPECT_EQ(briefing(numbered(2)),
              QStringLiteral("RU: Two strong candidates are waiting for an offer decision this week."));
}

} // namespace
