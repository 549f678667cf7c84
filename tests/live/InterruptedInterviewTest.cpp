// SPDX-License-Identifier: MIT
// Interviews an earlier run left in progress (the app killed during them): the next
// launch finishes them from what the store kept, and says they ended unexpectedly.
#include "live/InterviewCoordinator.h"

#include "../model/StoreFixture.h"
#include "LiveTestSupport.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Writes interviews straight into the store without a coordinator, so that nothing finishes them
// before the test does. Time is virtual and stands still until a test advances it.
class InterruptedInterview : public StoreFixture
{
protected:
    /// An interview that went live and was killed after @p segments were stored: the
    /// candidate's answers and the interviewer's questions in turn, 10 s apart.
    PersistentIdentifier killedDuring(const QString &name, int segments, const QList<AIInsight> &insights = {})
    {
        Interview *interview = newInterview(name);
        interview->setInsights(insights);
        // Times are in milliseconds and each segment lasts 8 s. With six segments the last runs
        // from 50000 to 58000, which is where the 58 s in the test come from.
        for (int i = 0; i < segments; ++i) {
            TranscriptSegment *s = newSegment(interview, i * 10000.0, i * 10000.0 + 8000,
                                              i % 2 ? QStringLiteral("How large was the team?")
                                                    : QStringLiteral("I led a team of twelve engineers."));
            s->setSpeakerId(i % 2 ? QStringLiteral("microphone") : QStringLiteral("system"));
        }
        // Callers get the id instead of the pointer, because the tests reopen the store and must
        // look the record up again.
        context().save();
        return interview->persistentModelID();
    }
    // The cast is unchecked, so the id must be that of an Interview. A null from the context stays
    // null, and the test asserts on it.
    Interview *stored(const PersistentIdentifier &id) { return static_cast<Interview *>(context().model(id)); }

    LiveTest::ScopedLanguage language{QStringLiteral("en")};
};

TEST_F(InterruptedInterview, IsFinishedAtItsLastSegmentFromWhatTheStoreKept)
{
    // Virtual time does not move while the interviews are made, so this is the base for the
    // expected end times.
    const QDateTime wentLive = time.now();
    const PersistentIdentifier grace = killedDuring(QStringLiteral("Grace"), 6);
    // One confirmed résumé match, stored with the record. It is the material for Alan's strong fit
    // and his single strength below, where Grace has none.
    AIInsight checked;
    checked.type = InsightType::ResumeMatch;
    checked.title = QStringLiteral("Team size matches the résumé");
    checked.urgency = InsightUrgency::Low;
    checked.verdict = InsightVerdict::Confirmed;
    const PersistentIdentifier alan = killedDuring(QStringLiteral("Alan"), 2, {checked});
    Interview *done = newInterview(QStringLiteral("Ada"));
    done->setStatus(InterviewStatus::Completed);
    const PersistentIdentifier ada = done->persistentModelID();
    context().save();
    // The gap separates the two possible end times: last segment at 58 s, restart at 3 h. An
    // interview closed with the current time would fail the checks below.
    time.advance(3h); // the next launch
    reopen();

    InterviewCoordinator coordinator(InterviewCoordinator::Settings{.clock = &time, .sleeper = &time});
    // Grace and Alan are finished; Ada was already completed and is not counted.
    const QList<Interview *> finished = coordinator.finishInterruptedInterviews(context());
    EXPECT_EQ(finished.size(), 2);
    // The records in the returned list belong to the context that is closed here, so from now on
    // each interview is fetched by id.
    reopen(); // what was finished is in the file

    Interview *g = stored(grace);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->status(), InterviewStatus::Completed);
    EXPECT_EQ(g->segments().size(), 6) << "the transcript is kept as it was";
    // In seconds, though segment times are in milliseconds: the sixth segment ends at 58000.
    EXPECT_EQ(g->recordedDuration(), 58.0);
    EXPECT_EQ(g->updatedAt(), wentLive.addMSecs(58000)) << "ended with its last segment, not at the restart";
    ASSERT_TRUE(g->analysis());
    EXPECT_FALSE(g->analysis()->overallFit) << "its live insights died with the app: nothing to judge by";
    EXPECT_TRUE(g->analysis()->summary.contains(QLatin1String("ended unexpectedly"))) << qPrintable(g->analysis()->summary);
    EXPECT_FALSE(g->analysis()->recommendation.startsWith(QLatin1String("Proceed")));
    EXPECT_FALSE(g->interviewerAnalysis()) << "no rating of the interviewer made of nothing";
    ASSERT_NE(g->candidate(), nullptr) << "a candidate is made for the name, as a stop does";
    EXPECT_EQ(g->candidate()->status(), PipelineStatus::Interviewed);
    const QList<CandidateTimelineEvent *> events = g->candidate()->timelineEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first()->kind(), CandidateTimelineEvent::Kind::InterviewCompleted);
    // The candidate's timeline also carries the time of the last segment, in step with updatedAt.
    EXPECT_EQ(events.first()->occurredAt(), wentLive.addMSecs(58000));

    // Insights that reached the record are judged as a stop would, with the same warning.
    Interview *a = stored(alan);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->status(), InterviewStatus::Completed);
    ASSERT_TRUE(a->analysis());
    EXPECT_EQ(a->analysis()->overallFit, FitLevel::StrongFit);
    EXPECT_TRUE(a->analysis()->summary.startsWith(QLatin1String("The interview ended unexpectedly")));
    // The strength is the insight's title, taken over word for word.
    EXPECT_EQ(a->analysis()->strengths, QStringList{checked.title});
    EXPECT_TRUE(a->interviewerAnalysis());

    Interview *untouched = stored(ada);
    EXPECT_FALSE(untouched->analysis()) << "a completed interview is left as it is";

    // A fresh coordinator has no memory of the first pass, so the empty result must come from the
    // status in the store.
    InterviewCoordinator again(InterviewCoordinator::Settings{.clock = &time, .sleeper = &time});
    EXPECT_TRUE(again.finishInterruptedInterviews(context()).isEmpty()) << "once finished, they stay finished";
}

} // namespace
