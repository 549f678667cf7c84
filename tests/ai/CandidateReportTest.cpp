// SPDX-License-Identifier: MIT
// The candidate report: what the model is told about a candidate, block by block; the
// prompts word for word; the reply streamed over the loopback fakes, split anywhere, and the
// streams that must never pass for a finished report.
#include "Golden.h"
#include "ScoringFixture.h"

#include "AwaitTask.h"
#include "FakeGemini.h"
#include "ScopedTimeZone.h"
#include "FakeOpenAI.h"
#include "ScopedConfiguration.h"
#include "ai/AIModelError.h"
#include "ai/CandidateReport.h"
#include "ai/GenerationError.h"
#include "ai/ServerSentEvents.h"
#include "model/CandidateTimelineEvent.h"
#include "model/Interview.h"
#include "model/TeamMember.h"

#include <QTimer>

#include <gtest/gtest.h>

using TestSupport::awaitTask;

namespace {

// Runs CandidateReport against two loopback servers, one answering as OpenAI and one as Gemini. A
// test sets API keys to choose the service, scripts the reply on the matching fake, then awaits
// generate() on a candidate from bare() or full(). The fakes record each request, so a test can
// check both the text that came back and what was asked. The base URLs are set in SetUp, once the
// servers listen.
class CandidateReportTest : public ScoringFixture
{
protected:
    void SetUp() override
    {
        ScoringFixture::SetUp();
        // A failed ASSERT leaves SetUp at once, and GoogleTest then skips the test body, so no
        // test runs without its server's base URL.
        ASSERT_TRUE(openaiServer.listen());
        ASSERT_TRUE(geminiServer.listen());
        config.set("VELQ_TEST_OPENAI_BASE_URL", openaiServer.baseUrl().toString());
        config.set("VELQ_TEST_GEMINI_BASE_URL", geminiServer.baseUrl().toString());
        config.set("AppLanguage", "en");
    }

    // Sets a name and a date and nothing else, so each optional block of the context has to stay
    // out. Each call inserts one more candidate.
    Candidate *bare()
    {
        Candidate::Fields f;
        f.name = QStringLiteral("Grace Hopper");
        f.addedAt = time.now();
        return context().insert(new Candidate(f));
    }

    /// Everything a candidate can carry, with the latest interview analysed and twelve insights.
    Candidate *full()
    {
        JobPosting *role = newRole({QStringLiteral("SQL")});
        role->setDepartment(QStringLiteral("Data"));
        Candidate *c = newCandidate(role, PipelineStatus::Interviewed);
        // Nine days and one hour ago: the extra hour keeps the day count clear of the moment when
        // the ninth day completes.
        c->setAddedAt(time.now().addDays(-9).addSecs(-3600));
        c->setExtractedRole(QStringLiteral("Analytics Engineer"));
        c->setExtractedExperience(QStringLiteral("6 years"));
        c->setExtractedSummary(QStringLiteral("Builds dbt models."));
        c->setExtractedSkills({QStringLiteral("SQL"), QStringLiteral("dbt")});
        MatchResult match;
        match.overallScore = 72;
        match.recommendation = MatchResult::Recommendation::GoodMatch;
        // One skill found and one missing, so both outcomes of a skill match reach the context.
        match.skillMatches = {SkillMatch{.skill = QStringLiteral("SQL"), .found = true},
                              SkillMatch{.skill = QStringLiteral("Airflow"), .found = false}};
        match.skillGaps = {QStringLiteral("Airflow")};
        match.summary = QStringLiteral("Strong on modelling.");
        c->setMatchDetails(match);
        c->setNotes(QString(600, QLatin1Char('n')));
        auto *member = context().insert(new TeamMember({.name = QStringLiteral("Ann Lee"),
                                                        .email = QStringLiteral("ann@example.com"),
                                                        .role = TeamMemberRole::HiringManager,
                                                        .createdAt = time.now()}));
        c->setAssignedTo(member);

        Interview *older = newInterview(QStringLiteral("older"));
        older->setCandidate(c);
        older->setCreatedAt(time.now().addDays(-5));
        // Both interviews carry an analysis, with opposite fits and different recommendations, so
        // the text shows which of them was read.
        older->setAnalysis(InterviewAnalysis{FitLevel::NotAFit, QStringLiteral("s"), {}, {}, QStringLiteral("old")});
        Interview *latest = newInterview(QStringLiteral("latest"));
        latest->setCandidate(c);
        latest->setCreatedAt(time.now().addDays(-1));
        latest->setStatus(InterviewStatus::Completed);
        newSegment(latest, 0, 1530000.0); // milliseconds: 25.5 minutes
        latest->setAnalysis(InterviewAnalysis{FitLevel::StrongFit, QStringLiteral("s"), {QStringLiteral("Clear")},
                                              {QStringLiteral("Vague on Airflow")}, QStringLiteral("Move to onsite")});
        QList<AIInsight> insights;
        // The bodies are numbered so that the golden text shows which of the twelve survive the
        // cut to eight. Only the first has a verdict and a citation; the other eleven show an
        // insight without them.
        for (int i = 1; i <= 12; ++i) {
            AIInsight insight;
            insight.type = i == 1 ? InsightType::Contradiction : InsightType::FollowUp;
            insight.body = QStringLiteral("Insight %1").arg(i);
            if (i == 1) {
                insight.verdict = InsightVerdict::Mismatch;
                insight.citation = QStringLiteral("I never used Airflow");
            }
            insights.append(insight);
        }
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(latest->setInsights(insights));

        // Stored newest first; listed oldest first.
        for (const auto &[days, title] : {std::pair{-1, "Interviewed"}, std::pair{-8, "Added"}})
            context().insert(new CandidateTimelineEvent({.candidate = c, .title = QString::fromUtf8(title),
                                                         .occurredAt = time.now().addDays(days)}));
        return c;
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer openaiServer;
    FakeHttpServer geminiServer;
    // Each fake keeps the address of its server. Members are built in the order they are declared
    // and destroyed in reverse, so the servers must stay above the fakes.
    FakeOpenAI openai{&openaiServer};
    FakeGemini gemini{&geminiServer};
};

TEST_F(CandidateReportTest, ContextOfABareCandidateIsNameStatusAndDays)
{
    Candidate *c = bare();
    // 23 hours after adding is still less than one whole day, hence 0.
    EXPECT_EQ(CandidateReport::buildContext(*c, time.now().addSecs(23 * 3600), QStringLiteral("en")),
              QStringLiteral("Name: Grace Hopper\nPipeline Status: New\nDays in Pipeline: 0"));

    // Days on the user's clock: added at 02:30 on 20 October in Berlin, the fifth day is
    // complete at 02:30 on the 25th and stays so when the clocks go back to 02:00.
    TestSupport::ScopedTimeZone berlin("Europe/Berlin");
    c->setAddedAt(QDateTime::fromString(QStringLiteral("2026-10-20T00:30:00Z"), Qt::ISODate));
    // The clocks go back at 01:00 UTC, so this is the second 02:20 of that night. Since adding,
    // 120 hours and 50 minutes have passed, though the clock reads ten minutes short of 02:30.
    // Comparing clock times alone would give 4 days.
    const QDateTime repeated = QDateTime::fromString(QStringLiteral("2026-10-25T01:20:00Z"), Qt::ISODate);
    EXPECT_TRUE(CandidateReport::buildContext(*c, repeated, QStringLiteral("en")).endsWith(QStringLiteral("Days in Pipeline: 5")));
}

TEST_F(CandidateReportTest, ContextAndPromptsOfAFullCandidate)
{
    // Eight of the twelve insights, the history oldest first, no "Skills:" beside a match,
    // the notes cut at 500 characters, the duration in whole minutes.
    Candidate *c = full();
    const QString contextText = CandidateReport::buildContext(*c, time.now(), QStringLiteral("en"));
    TestSupport::expectGolden(QStringLiteral("ai/candidate_report_context.txt"), contextText);
    const auto [system, user] = CandidateReport::prompts(contextText, QStringLiteral("Acme"));
    TestSupport::expectGolden(QStringLiteral("ai/candidate_report_system.txt"), system);
    // Only the frame of the user prompt is checked here, since the context has its own golden file
    // above.
    EXPECT_TRUE(user.startsWith(QStringLiteral("Candidate context:\nName: ")));
    EXPECT_TRUE(user.endsWith(QStringLiteral("\n\nWrite the narrative assessment now.")));
}

TEST_F(CandidateReportTest, InsightsWithoutAnAnalysisAreLeftOut)
{
    Candidate *c = bare();
    Interview *i = newInterview();
    i->setCandidate(c);
    AIInsight insight;
    insight.body = QStringLiteral("Unanalysed");
    // The interview has insights but no analysis. The whole interview block depends on the
    // analysis, so neither its heading nor the insight's body may appear.
    ASSERT_TRUE(i->setInsights({insight}));
    const QString text = CandidateReport::buildContext(*c, time.now(), QStringLiteral("en"));
    EXPECT_FALSE(text.contains(QStringLiteral("Interview Performance")));
    EXPECT_FALSE(text.contains(QStringLiteral("Unanalysed")));
}

TEST_F(CandidateReportTest, StreamSplitAnywhereGivesTheWholeTextAndGrowsOnTheWay)
{
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    // Cyrillic letters take two bytes in UTF-8, the dash three and each emoji code point four, so
    // small pieces end inside characters. The line break within a delta must come back as text and
    // not end an event, and the empty last delta must add nothing.
    const QStringList deltas{QStringLiteral("We recommend "), QStringLiteral("Грейс — "),
                             QStringLiteral("a strong\r\nfit. 👩🏽‍💻"), QString()};
    const QString whole = deltas.join(QString());
    const QByteArray events = FakeOpenAI::streamEvents(deltas);
    // From one byte at a time, which splits every multi-byte character, up to the whole stream in
    // one piece. The result has to be the same for all of them.
    for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), events.size()}) {
        SCOPED_TRACE(pieceBytes);
        openai.replyWith(FakeReply::streamed(events, pieceBytes));
        QStringList seen;
        const QString text = awaitTask(CandidateReport::generate(*full(), QStringLiteral("Acme"),
                                                                 [&](const QString &soFar) { seen.append(soFar); }));
        EXPECT_EQ(text, whole);
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen.last(), whole);
        // The callback gets the whole text so far and not the latest delta, so each value must
        // begin with the one before it.
        for (qsizetype i = 1; i < seen.size(); ++i)
            EXPECT_TRUE(seen.at(i).startsWith(seen.at(i - 1)));
        // Three deltas carry text, so byte by byte there are at least three steps. Larger pieces
        // may deliver several events together, which is why only this size is held to a minimum.
        if (pieceBytes == 1) {
            EXPECT_GE(seen.size(), 3) << "the text should grow as it arrives";
        }
    }
    const QJsonObject body = openai.chatRequests().last().json();
    EXPECT_TRUE(body.value(QStringLiteral("stream")).toBool());
    EXPECT_EQ(body.value(QStringLiteral("temperature")).toDouble(), 0.6);
}

TEST_F(CandidateReportTest, AStreamThatStopsEarlyIsAnErrorNeverAReport)
{
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    const QByteArray whole = FakeOpenAI::streamEvents({QStringLiteral("We recommend"), QStringLiteral(" her.")});
    const QByteArray noDone = FakeOpenAI::streamEvents({QStringLiteral("We recommend"), QStringLiteral(" her.")}, false);
    // Three ways to lose the end. The first has all the text but no closing marker, so complete
    // text alone is not enough. The second stops after "he", within the JSON of the last delta.
    // The third announces its full length and closes after half of it.
    const struct
    {
        const char *what;
        FakeReply reply;
    } cases[] = {
        {"closed without [DONE]", FakeReply::streamed(noDone, 5)},
        {"closed inside an event", FakeReply::streamed(whole.left(whole.indexOf("her.") + 2), 5)},
        {"cut off against its length", FakeReply::text(whole, 200, "text/event-stream").cutOffAfter(whole.size() / 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openai.replyWith(c.reply);
        // Only IncompleteStreamError is caught. Another type of exception leaves the test body,
        // and GoogleTest reports it as a failure.
        try {
            (void)awaitTask(CandidateReport::generate(*bare(), QStringLiteral("Acme")));
            ADD_FAILURE() << "a partial report was taken as finished";
        } catch (const IncompleteStreamError &e) {
            EXPECT_FALSE(e.errorDescription().isEmpty());
        }
    }
}

TEST_F(CandidateReportTest, CancellingStopsReadingAndReportsNoText)
{
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    FakeReply slow = FakeReply::streamed(FakeOpenAI::streamEvents({QStringLiteral("one "), QStringLiteral("two "),
                                                                   QStringLiteral("three")}),
                                         40);
    // Pieces of 40 bytes with 50 ms between them leave most of the stream unsent when the first
    // text arrives, so the cancellation falls in the middle of the reply.
    slow.pieceGapMs = 50;
    openai.replyWith(slow);
    CancelToken token;
    QStringList seen;
    bool cancelled = false;
    try {
        (void)awaitTask(CandidateReport::generate(*bare(), QStringLiteral("Acme"),
                                                  [&](const QString &soFar) {
                                                      // Cancels from inside the progress callback, the
                                                      // earliest point at which a caller has seen text.
                                                      // The count of exactly one below shows that no
                                                      // further call followed.
                                                      seen.append(soFar);
                                                      token.cancel();
                                                  },
                                                  nullptr, token));
    } catch (const CancellationError &) {
        cancelled = true;
    }
    EXPECT_TRUE(cancelled);
    ASSERT_EQ(seen.size(), 1);
    // Nothing arrives after the cancellation, though the server goes on sending.
    QTimer wait;
    // 300 ms is room for six more pieces at 50 ms each, so a reader that had not stopped would add
    // to the list in this time.
    wait.start(300);
    QEventLoop loop;
    QObject::connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(CandidateReportTest, GeminiIsAskedForTheNarrativeAsPlainText)
{
    // Asked for JSON, Gemini would hold the narrative inside a JSON object.
    config.set("GEMINI_API_KEY", "gm-0123456789");
    const QString narrative = QStringLiteral("We recommend an onsite.\n\nHer systems depth stood out.");
    gemini.replyHonouringFormat(narrative);
    EXPECT_EQ(awaitTask(CandidateReport::generate(*bare(), QStringLiteral("Acme"))), narrative);
    // Fatal, because first() below must not be called on an empty list.
    ASSERT_EQ(gemini.generateRequestCount(), 1);
    EXPECT_EQ(FakeGemini::requestedFormat(gemini.generateRequests().first()), QStringLiteral("text/plain"));
}

TEST_F(CandidateReportTest, KeysDecideTheServiceAndFailures)
{
    // Neither key: the report's own "unavailable" error, and no service is asked.
    try {
        (void)awaitTask(CandidateReport::generate(*bare(), QStringLiteral("Acme")));
        ADD_FAILURE() << "no error without keys";
    } catch (const GenerationError &e) {
        EXPECT_EQ(e.kind(), GenerationError::Kind::noApiKey);
    }
    // Counts what reached either server, so a request sent before the missing keys were noticed
    // would show up here.
    EXPECT_EQ(openai.chatRequestCount() + geminiServer.requests().size(), 0);

    // Gemini fails, OpenAI streams: the report, and no error.
    config.set("GEMINI_API_KEY", "gm-0123456789");
    config.set("OPENAI_API_KEY", "sk-openai-0123456789");
    // With both keys set Gemini's failure is not the end: the call goes on to OpenAI, and the
    // caller sees only the finished text.
    gemini.replyWith(FakeReply::text("busy", 503));
    openai.replyWith(FakeReply::streamed(FakeOpenAI::streamEvents({QStringLiteral("Fine.")}), 4));
    EXPECT_EQ(awaitTask(CandidateReport::generate(*bare(), QStringLiteral("Acme"))), QStringLiteral("Fine."));

    // An OpenAI status is the caller's error, unchanged.
    openai.replyWith(FakeReply::text("{}", 500, "application/json"));
    try {
        (void)awaitTask(CandidateReport::generate(*bare(), QStringLiteral("Acme")));
        ADD_FAILURE() << "no error for a failed call";
    } catch (const AIModelError &e) {
        // Both keys are still set, yet the message is OpenAI's own, with its status and no
        // wrapping.
        EXPECT_EQ(e.errorDescription(), QStringLiteral("OpenAI API returned status 500."));
    }
}

} // namespace
