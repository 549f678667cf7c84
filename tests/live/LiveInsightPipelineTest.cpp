// SPDX-License-Identifier: MIT
#include "live/LiveInsightPipeline.h"

#include "live/InsightGenerator.h"
#include "live/ModelCallCounters.h"
#include "live/SessionState.h"
#include "model/Interview.h"
#include "AwaitTask.h"
#include "LiveTestSupport.h"
#include "LogCapture.h"
#include "VirtualTime.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::waitUntil;

namespace {

/// A pipeline over virtual time with its deliveries recorded.
class PipelineTest : public ::testing::Test
{
protected:
    // The handlers are set before a test calls start, so a notice that start posts to the event
    // loop finds its receiver. They capture this, which holds because the pipeline is a member of
    // the same fixture.
    void SetUp() override
    {
        pipeline.onInsight = [this](const AIInsight &i) { insights << i; };
        pipeline.onDegraded = [this](const QString &m) { notices << m; };
    }
    void start(AudioMode mode = AudioMode::System, SessionContext context = {})
    {
        // The context comes by value, so filling in a missing name leaves the caller's object
        // alone. A test that sets its own name keeps it.
        if (context.candidateName.isEmpty())
            context.candidateName = QStringLiteral("Ada");
        pipeline.start(context, mode);
    }
    void say(const char *speaker, const QString &text, double ms = 0)
    {
        pipeline.processSegment(QString::fromLatin1(speaker), text, ms);
    }
    /// Lets queued calls run (the no-provider notice is posted, not called).
    static void settle() { QCoreApplication::processEvents(); }

    // Declaration order matters here. The services set up configuration and language before the
    // pipeline is built, and they are destroyed after it.
    LiveTest::ModelServices services;
    TestSupport::VirtualTime time;
    // The same virtual time serves both constructor arguments, so time.advance moves everything
    // the pipeline measures or waits for.
    LiveInsightPipeline pipeline{time, time};
    QList<AIInsight> insights;
    QStringList notices;
};

} // namespace

TEST_F(PipelineTest, SegmentsBeforeStartAndAfterStopAreIgnored)
{
    // A segment before start is neither counted nor stored, and no session state exists yet to
    // store it in.
    say("candidate", QStringLiteral("I managed 12 engineers"));
    EXPECT_EQ(pipeline.processedSegmentCount(), 0);
    EXPECT_FALSE(pipeline.sessionState());

    start();
    say("interviewer", QStringLiteral("Hello"));
    EXPECT_EQ(pipeline.processedSegmentCount(), 1);
    // After stop, new speech is dropped, but the state stays readable: the count and the stored
    // segments both remain at 1.
    pipeline.stop();
    say("candidate", QStringLiteral("I managed 12 engineers"));
    EXPECT_EQ(pipeline.processedSegmentCount(), 1);
    EXPECT_EQ(pipeline.sessionState()->allSegments().size(), 1);
    EXPECT_TRUE(pipeline.generator()) << "stop keeps the model layer for the analyses";
}

TEST_F(PipelineTest, WithoutAProviderOneNoticeArrivesAfterStart)
{
    // The capture has to exist before start, because the line checked below is logged while start
    // runs.
    TestSupport::LogCapture log;
    start(AudioMode::Microphone);
    EXPECT_TRUE(notices.isEmpty()) << "the notice is delivered from the event loop, not inside start";
    settle();
    EXPECT_EQ(notices, QStringList{QStringLiteral("No AI insight provider is configured.")});
    EXPECT_EQ(log.lines(QStringLiteral("LiveInsightPipeline")),
              QStringList{QStringLiteral("com.velq.ai.LiveInsightPipeline: LiveInsightPipeline started. Mode: microphone, Resume: 0, Job: 0")});

    // Generation fails for lack of keys; no second notice follows.
    say("interviewer", QStringLiteral("Tell me about your team"));
    // Virtual time has to move before the insight arrives. No model can answer without a key, so
    // the title below comes from the pipeline's own fallback.
    time.advance(3s);
    settle();
    ASSERT_EQ(insights.size(), 1);
    EXPECT_EQ(insights[0].title, QStringLiteral("Clarify This Claim"));
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(PipelineTest, WithAKeyNoNoticeAtStart)
{
    // The key is set before start, since the missing-provider notice belongs to start.
    services.openAIKeyOnly();
    start();
    // Without this the check below would prove nothing, because a posted notice would still be
    // waiting in the queue.
    settle();
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(PipelineTest, SummaryOfAQuietSession)
{
    LiveTest::TraceRecorder trace;
    start();
    // Two short remarks raise no trigger, so the summary has segments=2 and the word none for each
    // empty group.
    say("speaker_2", QStringLiteral("hm"));
    say("speaker_2", QStringLiteral("ok"));
    EXPECT_EQ(pipeline.summary(),
              QStringLiteral("segments=2 triggers=0 triggerTypes=none emitted=none skips=none modelCalls=none"));
    pipeline.stop();
    // Stop writes the same summary to the developer trace, exactly once. The recorder was
    // installed before start, so a second line would show up here.
    EXPECT_EQ(trace.matching(QStringLiteral("LiveInsightPipeline.summary ")),
              QStringList{QStringLiteral("LiveInsightPipeline.summary segments=2 triggers=0 triggerTypes=none emitted=none "
                                         "skips=none modelCalls=none")});
}

TEST_F(PipelineTest, StartsFromAnInterviewRecord)
{
    Interview::Fields fields;
    // The spaces around the name are deliberate: the context built from the record must hold the
    // trimmed form.
    fields.candidateName = QStringLiteral(" Grace ");
    Interview interview(fields);
    interview.setResumeText(QStringLiteral("COBOL since 1959"));
    pipeline.start(interview, AudioMode::System);
    ASSERT_TRUE(pipeline.generator());
    EXPECT_EQ(pipeline.generator()->context().candidateName, QStringLiteral("Grace"));
    EXPECT_TRUE(pipeline.generator()->context().hasResume);
    // A text this short passes into the summary unchanged.
    EXPECT_EQ(pipeline.generator()->context().resumeSummary, QStringLiteral("COBOL since 1959"));
}

TEST_F(PipelineTest, SecondStartResetsCountersButKeepsWork)
{
    start();
    // Each sentence raises one trigger. Two run at once and the rest wait, so 4 triggers give 2
    // active and 2 pending, while the processed count includes the waiting ones.
    for (int i = 1; i <= 4; ++i)
        say("candidate", QStringLiteral("I managed %1 engineers").arg(i));
    EXPECT_EQ(pipeline.activeTaskCount(), 2);
    EXPECT_EQ(pipeline.pendingTriggers().size(), 2);
    EXPECT_EQ(pipeline.processedTriggerCount(), 4);

    // Starting again without stop clears the counters and trigger names, yet the 2 running tasks
    // and the 2 waiting triggers carry over.
    start();
    EXPECT_EQ(pipeline.processedSegmentCount(), 0);
    EXPECT_EQ(pipeline.processedTriggerCount(), 0);
    EXPECT_TRUE(pipeline.triggerCounts().isEmpty());
    EXPECT_EQ(pipeline.activeTaskCount(), 2);
    EXPECT_EQ(pipeline.pendingTriggers().size(), 2);
    pipeline.stop();
}

TEST_F(PipelineTest, StopCancelsRunningTasksAndDropsWaitingTriggers)
{
    start();
    // With two tasks at a time, 7 triggers leave 5 waiting.
    for (int i = 1; i <= 7; ++i)
        say("candidate", QStringLiteral("I managed %1 engineers").arg(i));
    EXPECT_EQ(pipeline.activeTaskCount(), 2);
    EXPECT_EQ(pipeline.pendingTriggers().size(), 5);
    // The no-provider notice from start is delivered and cleared first, so a notice found after
    // stop could only come from the cancelled work.
    settle();
    notices.clear();

    pipeline.stop();
    EXPECT_EQ(pipeline.activeTaskCount(), 0);
    EXPECT_TRUE(pipeline.pendingTriggers().isEmpty());
    // The two tasks were waiting to retry; they end at their next check.
    time.advance(10s);
    settle();
    EXPECT_TRUE(insights.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    // No sleeper is left, so both cancelled tasks have really ended and are not just hidden from
    // the active count.
    EXPECT_EQ(time.pendingSleeps(), 0);
    EXPECT_EQ(pipeline.skipReasonCounts(), (QMap<QString, int>{})) << "a cancelled path counts nothing";
}

TEST_F(PipelineTest, SegmentCountsAndTriggerNames)
{
    start(AudioMode::Microphone);
    LiveSegment segment;
    segment.id = QStringLiteral("7D0C5B1E-0000-4000-8000-000000000001");
    segment.speakerId = QStringLiteral("microphone");
    segment.text = QStringLiteral("I led 5 engineers");
    // The time is in milliseconds: 61000 ms is 61 s, which the transcript writes as 1:01.
    segment.startTime = 61000;
    pipeline.processSegment(segment);
    EXPECT_EQ(pipeline.sessionState()->fullTranscript(), QStringLiteral("[microphone @ 1:01]: I led 5 engineers"));
    EXPECT_EQ(pipeline.processedSegmentCount(), 1);
    // One segment can raise several triggers. Here the end of the turn and the number in it count
    // once each, which makes 2.
    EXPECT_EQ(pipeline.processedTriggerCount(), 2);
    EXPECT_EQ(pipeline.triggerCounts(),
              (QMap<QString, int>{{QStringLiteral("candidateTurnEnd"), 1}, {QStringLiteral("quantitativeClaim"), 1}}));
    pipeline.stop();
}

TEST_F(PipelineTest, ANewContextKeepsWhatTheSessionHasHeard)
{
    start(AudioMode::System);
    say("interviewer", QStringLiteral("Tell me about your platform work"), 1000);
    say("candidate", QStringLiteral("I looked after the deployment tooling"), 2000);
    // Holding shared pointers makes the comparisons below reliable: the old objects stay alive, so
    // a replacement could not reuse their addresses.
    const std::shared_ptr<SessionState> state = pipeline.sessionState();
    const std::shared_ptr<InsightGenerator> generator = pipeline.generator();
    // This is a copy taken before the update, so it shows whether updateContext raised or reset a
    // trigger.
    const QMap<QString, int> triggers = pipeline.triggerCounts();

    SessionContext linked;
    linked.candidateName = QStringLiteral("Ada Lovelace");
    linked.mustHaveSkills = {QStringLiteral("Kubernetes")};
    linked.hasJobPosting = true;
    // Unlike a second start, this swaps the context inside the existing generator and leaves
    // segments, counters and state alone.
    pipeline.updateContext(linked);

    EXPECT_EQ(pipeline.sessionState(), state);
    EXPECT_EQ(state->allSegments().size(), 2);
    EXPECT_EQ(pipeline.processedSegmentCount(), 2);
    EXPECT_EQ(pipeline.triggerCounts(), triggers);
    EXPECT_EQ(pipeline.generator(), generator);
    EXPECT_EQ(generator->context().candidateName, QStringLiteral("Ada Lovelace"));
    // Kubernetes became a required skill only through the update, so this trigger proves that
    // detection uses the new context too.
    say("candidate", QStringLiteral("I run Kubernetes clusters daily"), 3000);
    EXPECT_EQ(pipeline.triggerCounts().value(QStringLiteral("skillMention")), 1) << "the new role's skills are heard";
    EXPECT_EQ(state->allSegments().size(), 3);
}
