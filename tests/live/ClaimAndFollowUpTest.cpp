// SPDX-License-Identifier: MIT
#include "live/LiveInsightPipeline.h"

#include "live/ModelCallCounters.h"
#include "live/SessionState.h"
#include "AwaitTask.h"
#include "LiveTestSupport.h"
#include "LogCapture.h"
#include "VirtualTime.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::waitUntil;

namespace {

// The kinds of model request the pipeline is expected to send; Other catches whatever does not
// fit.
enum class Op { Classify, Verify, FollowUp, Other };

// Requests are told apart by the opening words of their system instruction. If that wording
// changes, they turn into Other and the scripted model answers them with status 400.
Op operationOf(const RecordedRequest &r)
{
    const QString system = r.json().value(QLatin1String("messages")).toArray().first().toObject().value(QLatin1String("content")).toString();
    if (system.startsWith(QLatin1String("You are a claim classifier")))
        return Op::Classify;
    if (system.startsWith(QLatin1String("You are a real-time interview verification agent")))
        return Op::Verify;
    if (system.startsWith(QLatin1String("You are a real-time interview coaching agent")))
        return Op::FollowUp;
    return Op::Other;
}

/// The statement between the last pair of quotation marks of a classification prompt.
QString classifiedStatement(const RecordedRequest &r)
{
    const QString user = r.json().value(QLatin1String("messages")).toArray().at(1).toObject().value(QLatin1String("content")).toString();
    const QLatin1String marker("Detected statement to classify:\n\"");
    const qsizetype start = user.indexOf(marker) + marker.size();
    // The text runs from behind the marker to the last character but one: the final character is
    // the closing quotation mark and is dropped. This relies on the prompt ending right there.
    return user.mid(start, user.size() - start - 1);
}

// The object is sent as text inside the chat reply, the way a model delivers JSON, so the
// pipeline's own parsing is exercised too.
FakeReply chat(const QJsonObject &content)
{
    return FakeOpenAI::chatReply(QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)));
}

/// A scripted model: classification, verification and follow-up replies by operation.
class ClaimAndFollowUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        services.openAIKeyOnly();
        // The handler reads the fixture's fields on each request, so a test can change the script
        // between two segments without installing a new route.
        services.openaiServer.routeHandler("POST", FakeOpenAI::kChatPath, [this](const RecordedRequest &r) {
            switch (operationOf(r)) {
            case Op::Classify: {
                ++classifyCalls;
                const QString statement = classifiedStatement(r);
                // Without a replacement the statement comes back unchanged, so different
                // statements count as different claims. The type "quantitative" is what leads to
                // the question about measurement on the fixed card.
                return chat(QJsonObject{{QStringLiteral("isVerifiable"), verifiable},
                                        {QStringLiteral("claimType"), QStringLiteral("quantitative")},
                                        {QStringLiteral("normalizedClaim"), normalizeAs.isEmpty() ? statement : normalizeAs}});
            }
            case Op::Verify: {
                // Requests are numbered from 1 and the hanging one is looked for first. With two
                // failures and a hang at 3, the model answers 503, 503 and then nothing.
                const int n = ++verifyCalls;
                if (n == verifyHangsAt)
                    return FakeReply::hang();
                // The first verifyFailures requests fail, counted over the whole test and not per
                // claim.
                if (n <= verifyFailures)
                    return FakeReply::text("overloaded", 503);
                return chat(QJsonObject{{QStringLiteral("type"), verifyType},
                                        {QStringLiteral("title"), QStringLiteral("Verified %1").arg(n)},
                                        {QStringLiteral("body"), QStringLiteral("Matches the résumé.")},
                                        {QStringLiteral("verdict"), QStringLiteral("confirmed")},
                                        {QStringLiteral("urgency"), QStringLiteral("low")}});
            }
            case Op::FollowUp: {
                const int n = ++followUpCalls;
                if (n <= followUpFailures)
                    return FakeReply::text("overloaded", 503);
                return chat(QJsonObject{{QStringLiteral("title"), QStringLiteral("Ask %1").arg(n)},
                                        {QStringLiteral("body"), QStringLiteral("How did you measure it?")}});
            }
            case Op::Other: break;
            }
            // A request no test planned for gets a plain error instead of a plausible reply that
            // could hide it.
            return FakeReply::text("unexpected", 400);
        });
        // The callbacks are in place before start(), so nothing the session delivers can be
        // missed.
        pipeline.onInsight = [this](const AIInsight &i) { insights << i; };
        pipeline.onDegraded = [this](const QString &m) { notices << m; };
        SessionContext context;
        context.candidateName = QStringLiteral("Ada");
        // A candidate who mentions this skill also triggers a follow-up question. The other claims
        // in these tests avoid the word.
        context.mustHaveSkills = {QStringLiteral("Kubernetes")};
        pipeline.start(context, AudioMode::System);
    }
    void TearDown() override
    {
        // Stopping first cancels what is still running; the loop below then gives the cancelled
        // tasks a few turns to end.
        pipeline.stop();
        // Let aborted requests wind down while the virtual clock they wait on still exists.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }

    /// Runs the event loop until every task has ended, stepping virtual time through the
    /// retry waits (and only through them: a request's time limit is never reached).
    void finish()
    {
        // This limit runs on real time, unlike the virtual clock the pipeline waits on.
        QDeadlineTimer guard(20000); // stops a hung test only
        while (pipeline.activeTaskCount() > 0 && !guard.hasExpired()) {
            TestSupport::processEventsOrSleep(10);
            const qint64 next = time.nextDeadlineMs() - time.monotonicMs();
            // A deadline exactly 1 or 2 seconds away is taken for a retry wait and jumped over.
            // Anything else, such as the time limit of a request in flight, is left alone while
            // the real reply arrives.
            if (next == 1000 || next == 2000)
                time.advance(std::chrono::milliseconds(next));
        }
        // A failed ASSERT in a helper ends the helper and not the test, so the checks after
        // finish() still run and may fail as well.
        ASSERT_EQ(pipeline.activeTaskCount(), 0) << "tasks still running";
    }
    // The fixed time of 125,400 ms is what the citation "at 2:05" comes from: 125 whole seconds
    // are 2 minutes and 5 seconds.
    void candidate(const QString &text) { pipeline.processSegment(QStringLiteral("candidate"), text, 125400); }
    void interviewer(const QString &text) { pipeline.processSegment(QStringLiteral("interviewer"), text, 130000); }
    // A reason that was never counted reads as 0, so a misspelt reason looks the same as one that
    // did not occur.
    [[nodiscard]] int skips(const char *reason) const { return pipeline.skipReasonCounts().value(QString::fromLatin1(reason)); }

    LiveTest::ModelServices services;
    // Declared before the pipeline that waits on it: members are destroyed in reverse order, so
    // the clock is still there when the pipeline goes.
    TestSupport::VirtualTime time;
    LiveInsightPipeline pipeline{time, time};
    QList<AIInsight> insights;
    QStringList notices;
    bool verifiable = true;
    // When set, the classifier returns this text as the claim, which lets different statements
    // become the same claim or nearly the same one.
    QString normalizeAs;
    QString verifyType = QStringLiteral("resumeMatch");
    // How many verification requests fail before the first success; 100 is more than any test
    // sends.
    int verifyFailures = 0;
    int verifyHangsAt = 0; ///< the verification request that never gets an answer
    int followUpFailures = 0;
    int classifyCalls = 0;
    int verifyCalls = 0;
    int followUpCalls = 0;
};

} // namespace

TEST_F(ClaimAndFollowUpTest, AClaimIsClassifiedVerifiedAndDelivered)
{
    candidate(QStringLiteral("I managed 12 engineers"));
    finish();
    ASSERT_EQ(insights.size(), 1);
    EXPECT_EQ(insights[0].type, InsightType::ResumeMatch);
    EXPECT_EQ(insights[0].title, QStringLiteral("Verified 1"));
    EXPECT_EQ(insights[0].citation, QStringLiteral("at 2:05"));
    EXPECT_EQ(pipeline.emittedInsightCounts(), (QMap<QString, int>{{QStringLiteral("resumeMatch"), 1}}));
    // Topics are kept in lower case, which lets later comparisons ignore how the words were
    // written.
    EXPECT_TRUE(pipeline.sessionState()->topicsDiscussed().contains(QStringLiteral("i managed 12 engineers")));
    EXPECT_EQ(classifyCalls, 1);
    EXPECT_EQ(verifyCalls, 1);
}

TEST_F(ClaimAndFollowUpTest, NotVerifiableAndDuplicateClaimsStopBeforeVerification)
{
    verifiable = false;
    candidate(QStringLiteral("I managed 12 engineers"));
    finish();
    // A statement that is not verifiable is counted under its own reason and costs one
    // classification and no verification.
    EXPECT_EQ(skips("classification_not_verifiable"), 1);
    EXPECT_EQ(verifyCalls, 0);

    verifiable = true;
    // The two statements below differ, but the classifier reduces both to the same words in
    // different letter case. The first is verified; the second is recognised only after its
    // classification.
    normalizeAs = QStringLiteral("Led 12 Engineers");
    candidate(QStringLiteral("I managed 12 engineers, really"));
    finish();
    normalizeAs = QStringLiteral("led 12 engineers");
    candidate(QStringLiteral("I managed twelve engineers: 12 people"));
    finish();
    EXPECT_EQ(skips("claim_dedup"), 1) << "claims that differ only in letter case are one claim";
    EXPECT_EQ(verifyCalls, 1);

    // Claims that agree in their first 80 characters but differ later are both checked.
    const QString common = QString(80, QLatin1Char('a'));
    // The comparison must use the whole claim: a key cut at 80 characters would take these two for
    // one. Together with the earlier verification that makes three.
    normalizeAs = common + QStringLiteral(" one");
    candidate(QStringLiteral("I have 3 clients"));
    finish();
    normalizeAs = common + QStringLiteral(" two");
    candidate(QStringLiteral("I have 4 clients"));
    finish();
    EXPECT_EQ(verifyCalls, 3);
}

TEST_F(ClaimAndFollowUpTest, VerificationRetriesAfterOneAndTwoSeconds)
{
    verifyFailures = 2;
    candidate(QStringLiteral("I managed 12 engineers"));
    // Waiting for the request alone is not enough. The retry's sleep has to be registered, with
    // its full second ahead, before the clock may move, or the step would pass it by.
    ASSERT_TRUE(waitUntil([&] { return verifyCalls == 1 && time.nextDeadlineMs() - time.monotonicMs() == 1000; }));
    // One millisecond short of the wait: a retry that came early would be sent in the event pass
    // that follows and raise the count.
    time.advance(999ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(verifyCalls, 1);
    time.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return verifyCalls == 2 && time.nextDeadlineMs() - time.monotonicMs() == 2000; }));
    time.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return insights.size() == 1; }));
    // The third attempt succeeds, so the two failures before it stay invisible: one insight and no
    // notice.
    EXPECT_EQ(verifyCalls, 3);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ClaimAndFollowUpTest, ThreeFailuresGiveOneNoticeAndTheFixedCard)
{
    // More failures than attempts, so every attempt of both claims fails and the fixed card has to
    // take over.
    verifyFailures = 100;
    TestSupport::LogCapture log;
    // The outer blanks and the line break are there to show that the card's quote is trimmed.
    candidate(QStringLiteral("  I managed 12 engineers \n"));
    finish();
    candidate(QStringLiteral("I grew revenue 40%"));
    finish();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Claim insight generation unavailable")}) << "once per session";
    // The notice comes once per session, while the skip reason is counted for each claim that
    // failed.
    EXPECT_EQ(skips("claim_generation_failed"), 2);
    ASSERT_EQ(insights.size(), 2);
    const AIInsight &card = insights[0];
    // The card is a follow-up question although it stems from a claim, because nothing was
    // verified. Its verdict is therefore uncertain and it has no citation.
    EXPECT_EQ(card.type, InsightType::FollowUp);
    EXPECT_EQ(card.title, QStringLiteral("Clarify This Claim"));
    EXPECT_EQ(card.body, QStringLiteral("Can you walk through how this metric was measured and what baseline you used?"));
    EXPECT_EQ(card.urgency, InsightUrgency::Low);
    EXPECT_EQ(card.verdict, InsightVerdict::Uncertain);
    EXPECT_EQ(card.highlightedQuote, QStringLiteral("I managed 12 engineers"));
    EXPECT_EQ(card.references, QStringList{QStringLiteral("Transcript")});
    EXPECT_FALSE(card.citation.has_value());
    EXPECT_EQ(pipeline.sessionState()->insightCount(InsightType::FollowUp), 2) << "the cards count toward the follow-up cap";
    const QStringList errors = log.lines(QStringLiteral("LiveInsightPipeline")).filter(QStringLiteral("Failed to generate"));
    EXPECT_EQ(errors.size(), 2);
    for (const QString &line : errors)
        EXPECT_FALSE(line.contains(QStringLiteral("engineers"))) << "no transcript text in the log";
}

TEST_F(ClaimAndFollowUpTest, FixedCardBodiesByClaimType)
{
    // The trigger's text is blank on purpose, to see below that no empty quote is attached.
    const AnalysisTrigger t{TriggerType::candidateTurnEnd(QStringLiteral("  ")), QStringLiteral("  "), QStringLiteral("candidate"), 0};
    const QDateTime now = time.now();
    const QString project = QStringLiteral("Can you share a concrete project from that role, including your exact responsibility and impact?");
    const QString generic = QStringLiteral("Can you provide a specific example with measurable outcome?");
    // The claim type selects the question whatever its letter case, and "experience" and "role"
    // share one. Types without a question of their own get the generic one.
    EXPECT_EQ(LiveInsightPipeline::makeSyntheticFollowUp(t, QStringLiteral("Experience"), now).body, project);
    EXPECT_EQ(LiveInsightPipeline::makeSyntheticFollowUp(t, QStringLiteral("role"), now).body, project);
    EXPECT_EQ(LiveInsightPipeline::makeSyntheticFollowUp(t, QStringLiteral("SKILL"), now).body,
              QStringLiteral("Can you describe a recent example where you applied this skill end-to-end?"));
    for (const char *other : {"conversation", "education", "general"})
        EXPECT_EQ(LiveInsightPipeline::makeSyntheticFollowUp(t, QString::fromLatin1(other), now).body, generic);
    const AIInsight blank = LiveInsightPipeline::makeSyntheticFollowUp(t, QStringLiteral("general"), now);
    EXPECT_FALSE(blank.highlightedQuote.has_value());
    // The time is the one passed in, so the card does not read a clock of its own.
    EXPECT_EQ(blank.timestamp, now);
    EXPECT_EQ(blank.reasoning, QStringLiteral("Generated fallback follow-up because live verification was unavailable for this claim."));
}

TEST_F(ClaimAndFollowUpTest, ResumeMatchCapStopsClaimsBeforeAnyModelCall)
{
    // Each claim is finished before the next starts, so the cap of six is reached one insight at a
    // time.
    for (int n = 1; n <= 6; ++n) {
        candidate(QStringLiteral("I managed %1 engineers").arg(n));
        finish();
    }
    EXPECT_EQ(pipeline.sessionState()->insightCount(InsightType::ResumeMatch), 6);
    const int calls = classifyCalls;
    candidate(QStringLiteral("I managed 7 engineers"));
    finish();
    // The seventh claim is stopped before classification, so a full cap costs no further model
    // calls.
    EXPECT_EQ(classifyCalls, calls);
    EXPECT_EQ(skips("resumeMatch_capReached"), 1);
    EXPECT_EQ(insights.size(), 6);
}

TEST_F(ClaimAndFollowUpTest, ClaimsInFlightTogetherNeverPassTheCap)
{
    // Five delivered insights leave exactly one place under the cap of six.
    for (int n = 1; n <= 5; ++n) {
        candidate(QStringLiteral("I managed %1 engineers").arg(n));
        finish();
    }
    // Two checks start together with one slot left: only one may go on.
    candidate(QStringLiteral("I managed 6 engineers"));
    // The event loop does not run between these two calls, so no reply can have raised the count
    // of five yet. A check against delivered insights at the start alone would admit both claims
    // and end at seven.
    candidate(QStringLiteral("I managed 7 engineers"));
    finish();
    EXPECT_EQ(pipeline.sessionState()->insightCount(InsightType::ResumeMatch), 6);
    EXPECT_EQ(skips("resumeMatch_capReached"), 1);
}

TEST_F(ClaimAndFollowUpTest, FollowUpCooldownAndCap)
{
    interviewer(QStringLiteral("Tell me about it"));
    interviewer(QStringLiteral("And then?")); // while the first is still in flight
    finish();
    EXPECT_EQ(insights.size(), 1);
    // The cooldown starts with the attempt and not with its result, so the second segment is
    // refused while the first request is still out.
    EXPECT_EQ(skips("followup_cooldown"), 1);
    EXPECT_TRUE(pipeline.sessionState()->suggestedFollowUpTopics().contains(QStringLiteral("ask 1")));

    time.advance(10s);
    // One follow-up request has been made so far, which gives 1 + 3 = 4: requests 2, 3 and 4 fail,
    // exactly the three attempts of the next question, and request 5 works again.
    followUpFailures = followUpCalls + 3; // the next attempt fails, yet its cooldown still counts
    // Together with the 10 seconds above this makes 30, so the cooldown of the first question is
    // over.
    time.advance(20s);
    interviewer(QStringLiteral("Go on"));
    finish();
    // The failed attempt still delivers the fixed card, so it takes one of the four follow-up
    // places.
    EXPECT_EQ(insights.last().body, QStringLiteral("Can you provide a specific example with measurable outcome?"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("Follow-up generation unavailable")});
    interviewer(QStringLiteral("Go on please"));
    finish();
    EXPECT_EQ(skips("followup_cooldown"), 2) << "3 s after a failed attempt";

    // One real question and one fixed card are out already, so two more reach the cap of four. The
    // 30 seconds before each keep the cooldown from interfering.
    for (int i = 0; i < 2; ++i) {
        time.advance(30s);
        interviewer(QStringLiteral("Next"));
        finish();
    }
    EXPECT_EQ(pipeline.sessionState()->insightCount(InsightType::FollowUp), 4);
    // With the cooldown over as well, the cap is the one reason left to refuse the next question.
    time.advance(30s);
    interviewer(QStringLiteral("One more"));
    finish();
    EXPECT_EQ(skips("followup_capReached"), 1);
    EXPECT_EQ(insights.size(), 4);
}

TEST_F(ClaimAndFollowUpTest, ASkillMentionRunsTheClaimAndThenTheFollowUp)
{
    // One segment starts two pieces of work: the statement is a claim, and Kubernetes is a
    // must-have skill of this session.
    candidate(QStringLiteral("I run Kubernetes clusters daily"));
    finish();
    ASSERT_EQ(insights.size(), 2);
    EXPECT_EQ(insights[0].type, InsightType::ResumeMatch);
    EXPECT_EQ(insights[1].type, InsightType::FollowUp);
    EXPECT_EQ(pipeline.activeTaskCount(), 0);
    // The last request must be the follow-up's, since that part starts after the claim; its user
    // prompt is message 1.
    const QString followUpPrompt = services.openai.chatRequests().last().json().value(QLatin1String("messages")).toArray().at(1).toObject().value(QLatin1String("content")).toString();
    EXPECT_TRUE(followUpPrompt.endsWith(QStringLiteral("TRIGGER: Candidate mentioned skill: Kubernetes")));
    // The claim's own words are already among the topics discussed, so the model is told of them
    // before it suggests a question.
    EXPECT_TRUE(followUpPrompt.contains(QStringLiteral("TOPICS ALREADY DISCUSSED: i run kubernetes clusters daily")));
}

TEST_F(ClaimAndFollowUpTest, StopDuringARetryWaitDeliversNothing)
{
    verifyFailures = 100;
    TestSupport::LogCapture log;
    candidate(QStringLiteral("I managed 12 engineers"));
    ASSERT_TRUE(waitUntil([&] { return verifyCalls == 1 && time.nextDeadlineMs() - time.monotonicMs() == 1000; }));
    time.advance(1s);
    // The stop below has to land in the second wait, with two attempts made and the third still to
    // come.
    ASSERT_TRUE(waitUntil([&] { return verifyCalls == 2 && time.nextDeadlineMs() - time.monotonicMs() == 2000; }));
    pipeline.stop();
    // Far beyond the remaining 2 seconds: a wait that survived the stop would now send a third
    // request.
    time.advance(10s);
    QCoreApplication::processEvents();
    EXPECT_EQ(verifyCalls, 2);
    EXPECT_TRUE(insights.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(log.lines(QStringLiteral("LiveInsightPipeline")).filter(QStringLiteral("Failed")).isEmpty());
    // The wait was ended by the stop and not merely ignored, so nothing is left on the clock.
    EXPECT_EQ(time.pendingSleeps(), 0);
}

TEST_F(ClaimAndFollowUpTest, StopDuringTheLastAttemptDeliversLogsAndCountsNothing)
{
    // Two failures and then a hanging third request put the stop into the final attempt, the one
    // whose ordinary failure would produce the notice, the log line and the fixed card.
    verifyFailures = 2;
    verifyHangsAt = 3;
    TestSupport::LogCapture log;
    candidate(QStringLiteral("I managed 12 engineers"));
    ASSERT_TRUE(waitUntil([&] { return verifyCalls == 1 && time.nextDeadlineMs() - time.monotonicMs() == 1000; }));
    time.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return verifyCalls == 2 && time.nextDeadlineMs() - time.monotonicMs() == 2000; }));
    time.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return verifyCalls == 3; })) << "the third request is out";
    // Taken just before the stop, so any reason added by the cancellation shows up as a
    // difference.
    const QMap<QString, int> skipsBefore = pipeline.skipReasonCounts();
    pipeline.stop();
    // The aborted request comes back as cancelled; its task then runs to its end.
    ASSERT_TRUE(waitUntil([&] { return ModelCallCounters::snapshot().value(QStringLiteral("cancelled")) == 1; }));
    // The counter goes up before the task has necessarily ended, so a few more turns of the loop
    // let a wrong card or notice appear before the checks.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    EXPECT_TRUE(insights.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(log.lines(QStringLiteral("LiveInsightPipeline")).filter(QStringLiteral("Failed")).isEmpty());
    EXPECT_EQ(pipeline.skipReasonCounts(), skipsBefore);
    EXPECT_TRUE(pipeline.emittedInsightCounts().isEmpty());
    // The fixed card would have raised this count, so zero shows that the cancelled attempt took
    // no place under the cap.
    EXPECT_EQ(pipeline.sessionState()->insightCount(InsightType::FollowUp), 0);
}

TEST_F(ClaimAndFollowUpTest, InsightsReachTheInterfaceLanguage)
{
    // The session was started in SetUp(), before this change, so the pipeline has to look at the
    // language when it delivers and not just at the start.
    LiveTest::ScopedLanguage::set(QStringLiteral("ru"));
    int translationRequests = 0;
    // The fixture's scripted replies know nothing of translation, so they are replaced by a
    // handler that does.
    services.openaiServer.clearRoutes();
    services.openaiServer.routeHandler("POST", FakeOpenAI::kChatPath, [&](const RecordedRequest &r) {
        if (operationOf(r) == Op::FollowUp)
            return chat(QJsonObject{{QStringLiteral("title"), QStringLiteral("Metrics")},
                                    {QStringLiteral("body"), QStringLiteral("How was it measured?")}});
        // Only the interviewer speaks in this test, so no claim is checked, and a request that is
        // not a follow-up is taken for a translation.
        ++translationRequests;
        QJsonArray out;
        // Each text goes back with its position and the prefix "RU:", which shows that the
        // translation was matched to the right field.
        const QStringList texts = FakeOpenAI::translationTexts(r);
        for (int i = 0; i < texts.size(); ++i)
            out.append(QJsonObject{{QStringLiteral("index"), i}, {QStringLiteral("text"), QString(QStringLiteral("RU:") + texts[i])}});
        return chat(QJsonObject{{QStringLiteral("translations"), out}});
    });
    interviewer(QStringLiteral("Tell me more"));
    finish();
    ASSERT_EQ(insights.size(), 1);
    // Title and body travel in one request, so an insight costs a single extra call.
    EXPECT_EQ(translationRequests, 1);
    EXPECT_EQ(insights[0].title, QStringLiteral("RU:Metrics"));
    // The untranslated title is kept beside the shown one, so the original wording is not lost.
    EXPECT_EQ(insights[0].originalTitle, QStringLiteral("Metrics"));
}
