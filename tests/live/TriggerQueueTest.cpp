// SPDX-License-Identifier: MIT
#include "live/LiveInsightPipeline.h"

#include "live/SessionState.h"
#include "LiveTestSupport.h"
#include "VirtualTime.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

/// Without model keys every generation fails at once and waits 1 s and 2 s before its
/// next attempts, so a task stays running for 3 s of virtual time and then delivers the
/// fixed card: the queue can be watched step by step.
class TriggerQueueTest : public ::testing::Test
{
protected:
    // The callback is set before the pipeline starts, so no card can be delivered unseen. System
    // mode makes "candidate" a claim source and "interviewer" a turn end.
    void SetUp() override
    {
        pipeline.onInsight = [this](const AIInsight &i) { insights << i; };
        SessionContext context;
        context.candidateName = QStringLiteral("Ada");
        pipeline.start(context, AudioMode::System);
    }
    // Stops the pipeline while the insights list still exists. The callback appends to that list,
    // and as the last member it is destroyed before the pipeline.
    void TearDown() override { pipeline.stop(); }
    // Each number gives a different text with exactly one quantitative claim, so a trigger can be
    // recognized in the queue by its text.
    void claim(int n) { pipeline.processSegment(QStringLiteral("candidate"), claimText(n), n * 1000.0); }
    static QString claimText(int n) { return QStringLiteral("I managed %1 engineers").arg(n); }
    // Lists the waiting triggers from oldest to newest. Running ones aren't included.
    QStringList pendingTexts() const
    {
        QStringList out;
        for (const AnalysisTrigger &t : pipeline.pendingTriggers())
            out << t.segmentText;
        return out;
    }

    LiveTest::ModelServices services; // no keys
    LiveTest::TraceRecorder trace;
    TestSupport::VirtualTime time;
    // Declared after the virtual time it is given, so it is destroyed first and never outlives it.
    LiveInsightPipeline pipeline{time, time};
    QList<AIInsight> insights;
};

} // namespace

TEST_F(TriggerQueueTest, TwoRunFiveWaitTheOldestWaitingIsDropped)
{
    // Claims 1 and 2 start at once and 3 to 7 fill the five waiting places. Claim 8 then pushes
    // out 3, and claim 9 pushes out 4.
    for (int n = 1; n <= 9; ++n)
        claim(n);
    EXPECT_EQ(pipeline.activeTaskCount(), 2);
    EXPECT_EQ(pendingTexts(), (QStringList{claimText(5), claimText(6), claimText(7), claimText(8), claimText(9)}))
        << "of seven triggers behind two running ones, the newest five wait";
    // Claims 3 to 9 were all queued, which makes seven lines. The dropping happens before the line
    // is written, so the reported length stops at 5.
    const QStringList queued = trace.matching(QStringLiteral("LiveInsightPipeline.enqueue queued"));
    ASSERT_EQ(queued.size(), 7);
    EXPECT_EQ(queued.last(), QStringLiteral("LiveInsightPipeline.enqueue queued trigger=quantitativeClaim pending=5"));
    for (const QString &line : queued)
        EXPECT_FALSE(line.endsWith(QStringLiteral("pending=6"))) << qPrintable(line);

    // The two running tasks finish together; each starts exactly one waiting trigger, oldest first.
    time.advance(3s);
    EXPECT_EQ(insights.size(), 2);
    EXPECT_EQ(pipeline.activeTaskCount(), 2);
    EXPECT_EQ(pendingTexts(), (QStringList{claimText(7), claimText(8), claimText(9)}));

    // Two separate steps, because tasks that start at the end of one need 3 s of their own: the
    // first finishes 5 and 6 and starts 7 and 8, the second finishes those and leaves 9 running
    // alone.
    time.advance(3s);
    time.advance(3s);
    EXPECT_EQ(pipeline.activeTaskCount(), 1);
    EXPECT_TRUE(pendingTexts().isEmpty());
    time.advance(3s);
    EXPECT_EQ(pipeline.activeTaskCount(), 0);
    EXPECT_EQ(insights.size(), 7) << "2 + the 5 that waited; the two dropped never ran";
    // A card without a quote adds an empty string here, which can't equal a claim text.
    QStringList quotes;
    for (const AIInsight &i : insights)
        quotes << i.highlightedQuote.value_or(QString());
    EXPECT_FALSE(quotes.contains(claimText(3)));
    EXPECT_FALSE(quotes.contains(claimText(4)));
}

// A segment without a trigger of its own may still get an injected follow-up, but only if it comes
// from the candidate's side and has at least 20 characters after trimming.
TEST_F(TriggerQueueTest, FallbackNeedsTwentyCandidateSideCharacters)
{
    const QString nineteen = QStringLiteral("  abcdefghijklmnopqrs  "); // 19 after trimming
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    // 23 characters with the blanks, 19 without, so a check on the untrimmed length would wrongly
    // inject.
    pipeline.processSegment(QStringLiteral("candidate"), nineteen, 0);
    EXPECT_EQ(pipeline.processedTriggerCount(), 0);
    pipeline.processSegment(QStringLiteral("interviewer"), QString(), 0); // a turn end, not a fallback
    EXPECT_EQ(pipeline.processedTriggerCount(), 1);
    pipeline.processSegment(QStringLiteral("speaker_2"), twenty, 0); // not the candidate's side
    EXPECT_EQ(pipeline.processedTriggerCount(), 1);
    // The fourth segment of the session. No follow-up was injected before, so the periodic rule
    // would fit too, but with no card delivered yet the deadline is the reason reported.
    pipeline.processSegment(QStringLiteral("candidate"), twenty, 0);
    EXPECT_EQ(pipeline.processedTriggerCount(), 2);
    EXPECT_EQ(trace.matching(QStringLiteral("LiveInsightPipeline.processSegment injectedFallbackFollowUp")),
              QStringList{QStringLiteral("LiveInsightPipeline.processSegment injectedFallbackFollowUp reason=first_insight_deadline")});
}

TEST_F(TriggerQueueTest, FirstInsightDeadlineThenThePeriodicInterval)
{
    const QString quiet = QStringLiteral("well that is a long story really");
    // Reads the trace afresh on each call and keeps what follows the equals sign, so the list
    // grows in the order of injection.
    const auto reasons = [&] {
        QStringList out;
        for (const QString &l : trace.matching(QStringLiteral("LiveInsightPipeline.processSegment injectedFallbackFollowUp reason=")))
            out << l.section(QLatin1Char('='), 1);
        return out;
    };
    pipeline.processSegment(QStringLiteral("candidate"), quiet, 0); // segment 1: periodic (never injected before)
    pipeline.processSegment(QStringLiteral("candidate"), quiet, 0); // segment 2: too soon
    EXPECT_EQ(reasons(), QStringList{QStringLiteral("periodic_interval")});
    pipeline.processSegment(QStringLiteral("candidate"), quiet, 0); // segment 3, nothing delivered yet
    EXPECT_EQ(reasons(), (QStringList{QStringLiteral("periodic_interval"), QStringLiteral("first_insight_deadline")}));
    // One millisecond short of the default 30 s, counted from the injection at segment 3.
    time.advance(29999ms);
    pipeline.processSegment(QStringLiteral("candidate"), quiet, 0);
    EXPECT_EQ(reasons().size(), 2) << "the interval runs from the last injection";
    time.advance(1ms);
    pipeline.processSegment(QStringLiteral("candidate"), quiet, 0);
    EXPECT_EQ(reasons().last(), QStringLiteral("periodic_interval"));
    // Injected follow-ups are counted as candidate turn ends. The two segments that came too soon
    // add nothing.
    EXPECT_EQ(pipeline.triggerCounts(), (QMap<QString, int>{{QStringLiteral("candidateTurnEnd"), 3}}));
}

// Measures the interval from outside: one injection at the start, none just before the interval
// ends, and a second once it is over.
TEST_F(TriggerQueueTest, ConfiguredFallbackInterval)
{
    struct Case
    {
        const char *value;
        int seconds;
    };
    // "12" is used as given. "4" and "soon" fall back to 30 s, the first although it is a number.
    // "7.5" keeps its fraction, which the whole seconds in this column can't show.
    for (const Case c : {Case{"12", 12}, Case{"4", 30}, Case{"soon", 30}, Case{"7.5", 7}}) {
        services.config.set("VELQ_INSIGHT_FALLBACK_INTERVAL_SEC", QString::fromLatin1(c.value));
        // Starting again forgets the last injection, so the first segment of each pass injects at
        // once. Microphone mode is what puts "speaker_2" on the candidate's side.
        pipeline.start(SessionContext{}, AudioMode::Microphone);
        // Removes the lines of the previous pass, so the counts below are for this value alone.
        trace.lines.clear();
        const QString quiet = QStringLiteral("nothing to check in this sentence");
        pipeline.processSegment(QStringLiteral("speaker_2"), quiet, 0);
        time.advance(std::chrono::seconds(c.seconds) - 1ms);
        pipeline.processSegment(QStringLiteral("speaker_2"), quiet, 0);
        EXPECT_EQ(trace.matching(QStringLiteral("LiveInsightPipeline.processSegment injectedFallbackFollowUp")).size(), 1) << c.value;
        // For "7.5" the clock stands at 6999 ms, and 501 ms more bring it to exactly 7500. The
        // other values need just the missing millisecond.
        time.advance(std::chrono::seconds(c.seconds) == 7s ? 501ms : 1ms);
        pipeline.processSegment(QStringLiteral("speaker_2"), quiet, 0);
        EXPECT_EQ(trace.matching(QStringLiteral("LiveInsightPipeline.processSegment injectedFallbackFollowUp")).size(), 2) << c.value;
    }
}
