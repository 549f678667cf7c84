// SPDX-License-Identifier: MIT
#include "live/SessionState.h"

#include "Utilities/Graphemes.h"
#include "VirtualTime.h"

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono_literals;

// Checks that times in milliseconds are cut down to whole seconds and that minutes are never
// carried into hours.
TEST(TranscriptStamp, MinutesAndTwoDigitSeconds)
{
    struct Case
    {
        double ms;
        const char *stamp;
    };
    // 125400 ms is 125 whole seconds, so 2:05. 59999 ms stays at 0:59 because nothing is rounded
    // up, and 3725000 ms is 62 minutes and 5 seconds.
    const Case cases[] = {
        {125400, "2:05"}, {59999, "0:59"}, {60000, "1:00"}, {0, "0:00"}, {3725000, "62:05"},
        // Times that have no meaningful stamp get 0:00 rather than garbage.
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {std::numeric_limits<double>::infinity(), "0:00"},
        {1e300, "0:00"},
        {-5000, "0:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(transcriptStamp(c.ms), QString::fromLatin1(c.stamp)) << c.ms;
}

// Both transcripts hold the same lines but end differently: the rolling one closes each line with
// a line feed, so the next can be appended directly, while the full one puts line feeds only
// between lines.
TEST(SessionState, AddSegmentWritesStampedLines)
{
    TestSupport::VirtualTime time;
    SessionState state(time);
    state.addSegment(QStringLiteral("candidate"), QStringLiteral("I led the team"), 125400);
    state.addSegment(QStringLiteral("interviewer"), QStringLiteral("How big?"), 130000);
    EXPECT_EQ(state.recentTranscript(),
              QStringLiteral("[candidate @ 2:05]: I led the team\n[interviewer @ 2:10]: How big?\n"));
    EXPECT_EQ(state.fullTranscript(),
              QStringLiteral("[candidate @ 2:05]: I led the team\n[interviewer @ 2:10]: How big?"));
    EXPECT_EQ(state.allSegments().size(), 2);

    SessionState empty(time);
    EXPECT_EQ(empty.fullTranscript(), QString());
}

// The rolling transcript has two limits: nothing happens up to 2500 characters, and one character
// more cuts it to the last 2000. The gap means that a long session isn't cut again at each new
// line.
TEST(SessionState, RollingTranscriptIsCutPast2500Characters)
{
    TestSupport::VirtualTime time;
    // "[a @ 0:00]: " is 12 characters and the line feed one more.
    const auto lineOf = [](qsizetype total) { return QString(total - 13, QLatin1Char('x')); };

    SessionState exact(time);
    // lineOf counts the stamp and line feed in its total: 1987 letters plus 13 make 2000, and the
    // next line adds 500 to land exactly on the limit.
    exact.addSegment(QStringLiteral("a"), lineOf(2000), 0);
    exact.addSegment(QStringLiteral("a"), lineOf(500), 0);
    EXPECT_EQ(Graphemes::count(exact.recentTranscript()), 2500) << "2,500 characters are kept whole";

    SessionState over(time);
    over.addSegment(QStringLiteral("a"), lineOf(2000), 0);
    const QString before = over.recentTranscript();
    over.addSegment(QStringLiteral("a"), QStringLiteral("y") + lineOf(500), 0);
    const QString after = over.recentTranscript();
    EXPECT_EQ(Graphemes::count(after), 2000);
    // Rebuilds the text as it would be without a cut. What remains must be its tail, which shows
    // that the oldest characters were the ones dropped.
    const QString whole = before + QStringLiteral("[a @ 0:00]: y") + lineOf(500) + QLatin1Char('\n');
    EXPECT_TRUE(whole.endsWith(after));
    EXPECT_EQ(over.fullTranscript().count(QLatin1Char('\n')), 1) << "the full transcript is never cut";
}

TEST(SessionState, RollingTranscriptNeverSplitsACharacter)
{
    // Each text is given as its characters; the rolling transcript must be exactly the
    // last 2000 characters of all lines whenever it passed 2500, cut between characters.
    const QStringList family{QStringLiteral("👩‍👩‍👧")};                   // one character, eight code units
    // The second character takes two code units, so a cut that counted code units could land
    // between them and leave half a character.
    const QStringList kaGrin{QStringLiteral("क"), QStringLiteral("😀")}; // two characters, three code units
    for (const QStringList &characters : {family, kaGrin}) {
        TestSupport::VirtualTime time;
        SessionState state(time);
        // A model of the transcript with one entry per character, so taking the last 2000 entries
        // can't split one.
        QStringList expected;
        for (int i = 0; i < 400; ++i) {
            const QString text = characters.join(QString()).repeated(3);
            state.addSegment(QStringLiteral("candidate"), text, 0);
            for (const QChar c : QStringLiteral("[candidate @ 0:00]: "))
                expected.append(QString(c));
            for (int k = 0; k < 3; ++k)
                expected.append(characters);
            expected.append(QStringLiteral("\n"));
            if (expected.size() > 2500)
                expected = expected.mid(expected.size() - 2000);
        }
        EXPECT_EQ(state.recentTranscript(), expected.join(QString())) << qPrintable(characters.join(QString()));
    }
}

// Walks each gate to the last allowed step and then one step beyond it. The gates only report;
// recording insights and beginning a follow-up are what change their answer.
TEST(SessionState, GatesAtTheirBoundaries)
{
    TestSupport::VirtualTime time;
    SessionState state(time);
    // Five recorded matches leave one place, and the sixth fills the cap.
    for (int i = 0; i < 5; ++i)
        state.recordInsight(InsightType::ResumeMatch);
    EXPECT_TRUE(state.resumeMatchGate().allowed);
    state.recordInsight(InsightType::ResumeMatch);
    EXPECT_EQ(state.resumeMatchGate().reason, QStringLiteral("capReached"));
    EXPECT_FALSE(state.resumeMatchGate().allowed);

    EXPECT_EQ(state.followUpGate().reason, QStringLiteral("ok"));
    // Beginning a follow-up starts the 30 s cooldown. Ending it at once frees its slot but doesn't
    // lift the cooldown.
    ASSERT_TRUE(state.beginFollowUp().allowed);
    state.endFollowUp();
    time.advance(29999ms);
    EXPECT_EQ(state.followUpGate().reason, QStringLiteral("cooldown"));
    // A refused attempt must not restart the cooldown, or the check one millisecond later would
    // fail.
    EXPECT_EQ(state.beginFollowUp().reason, QStringLiteral("cooldown"));
    time.advance(1ms);
    EXPECT_TRUE(state.followUpGate().allowed) << "30 s exactly is enough";

    // The follow-up that was begun and ended above left no insight, so these four recorded ones
    // alone fill the cap.
    for (int i = 0; i < 4; ++i)
        state.recordInsight(InsightType::FollowUp);
    EXPECT_EQ(state.followUpGate().reason, QStringLiteral("capReached"));
}

// Work in flight counts towards a cap together with recorded insights, so parallel tasks can't all
// see the same free place and overshoot.
TEST(SessionState, ReservationsKeepConcurrentWorkWithinTheCaps)
{
    TestSupport::VirtualTime time;
    SessionState state(time);
    // Four recorded plus two reserved make six, the cap, so the third reservation fails although
    // only four insights exist.
    for (int i = 0; i < 4; ++i)
        state.recordInsight(InsightType::ResumeMatch);
    EXPECT_TRUE(state.reserveResumeMatch().allowed);
    EXPECT_TRUE(state.reserveResumeMatch().allowed);
    EXPECT_EQ(state.reserveResumeMatch().reason, QStringLiteral("capReached")) << "two checks already in flight";
    // Releasing gives the place back without recording anything, so the total drops from six to
    // five.
    state.releaseResumeMatch(); // one gave up
    EXPECT_TRUE(state.reserveResumeMatch().allowed);

    // A follow-up that runs longer than the cooldown still holds its slot.
    for (int i = 0; i < 3; ++i)
        state.recordInsight(InsightType::FollowUp);
    EXPECT_TRUE(state.beginFollowUp().allowed);
    time.advance(45s);
    EXPECT_EQ(state.beginFollowUp().reason, QStringLiteral("capReached"));
    // Three insights remain, so a slot is free again. The next begin succeeds at once because the
    // cooldown runs from the previous begin, 45 s ago, and not from this end.
    state.endFollowUp();
    EXPECT_TRUE(state.beginFollowUp().allowed);
}

// Asking for a claim also marks it as taken, in one call, so the same claim text heard twice is
// handed out for verification once.
TEST(SessionState, ClaimsAreTakenOnce)
{
    TestSupport::VirtualTime time;
    SessionState state(time);
    EXPECT_TRUE(state.takeClaimForVerification(QStringLiteral("led 12 engineers")));
    EXPECT_FALSE(state.takeClaimForVerification(QStringLiteral("led 12 engineers")));
    EXPECT_TRUE(state.analyzedClaims().contains(QStringLiteral("led 12 engineers")));
}
