// SPDX-License-Identifier: MIT
#include "StoreFixture.h"

#include <QSignalSpy>

namespace {

using InterviewRecord = StoreFixture;

// Checks what an Interview record keeps and derives, both in memory and after it was written to
// the store and read back. The fixture supplies records, segments, a model context and a virtual
// clock; the tests set raw or typed values and read back the other form. After reopen() a test
// fetches the record again instead of using its earlier pointer. Recorded duration and schedule
// timing depend on the status, so tests set that before asking. Insights and analysis are held as
// JSON bytes, and several tests write those bytes directly to reach the decoding paths.
AIInsight sampleInsight(const QString &title)
{
    AIInsight i;
    i.type = InsightType::ResumeMatch;
    i.title = title;
    i.body = QStringLiteral("Claimed twelve engineers; the résumé says eight.");
    // The 250 ms part makes a loss of sub-second precision visible when the timestamp is compared
    // after a reload.
    i.timestamp = QDateTime(QDate(2026, 3, 1), QTime(10, 15, 30, 250), Qt::UTC);
    i.urgency = InsightUrgency::High;
    i.verdict = InsightVerdict::Mismatch;
    return i;
}

TEST_F(InterviewRecord, DesignatedInitialiserGivesTheDeclaredInitialValues)
{
    Interview::Fields f;
    // Three fields are named and the rest keep their defaults, which the checks below expect to
    // read as empty lists, absent optionals or false. The typed status must also give its stored
    // text, Pending as "pending".
    f.status = InterviewStatus::Pending;
    f.preferredAudioModeRaw = QStringLiteral("microphone");
    f.speakerNameSystem = QStringLiteral("Speaker 1");
    Interview interview(f);
    EXPECT_FALSE(interview.isArchived());
    EXPECT_FALSE(interview.archivedAt());
    EXPECT_TRUE(interview.segments().isEmpty());
    EXPECT_TRUE(interview.insights().isEmpty());
    EXPECT_FALSE(interview.analysis());
    EXPECT_FALSE(interview.interviewerAnalysis());
    EXPECT_FALSE(interview.roundNumber());
    EXPECT_EQ(interview.preferredAudioModeRaw(), QStringLiteral("microphone"));
    EXPECT_EQ(interview.status(), InterviewStatus::Pending);
    EXPECT_EQ(interview.statusRaw(), QStringLiteral("pending"));
}

TEST_F(InterviewRecord, EveryPropertySurvivesSaveAndReopen)
{
    Interview *i = newInterview();
    i->setResumeText(QStringLiteral("Ten years of Go"));
    // Dates set from time.now() are compared with time.now() again after the reload. That works
    // because nothing here advances the virtual clock in between.
    i->setArchivedAt(time.now());
    i->setIsArchived(true);
    i->setScheduledAt(time.now().addSecs(3600));
    i->setCalendarEventIdentifier(QStringLiteral("evt-1"));
    // The 7 ms would vanish if this date were stored in whole seconds.
    i->setCalendarSyncedAt(time.now().addMSecs(7));
    i->setRoundNumber(2);
    i->setStatus(InterviewStatus::NoShow);
    (void)i->setInsights({sampleInsight(QStringLiteral("Team size"))});
    i->setAnalysis(InterviewAnalysis{FitLevel::GoodFit, QStringLiteral("s"), {QStringLiteral("a")}, {}, QStringLiteral("r")});
    reopen();
    Interview *s = context().fetch<Interview>().first();
    EXPECT_EQ(s->resumeText(), QStringLiteral("Ten years of Go"));
    EXPECT_TRUE(s->isArchived());
    EXPECT_EQ(s->archivedAt(), time.now());
    EXPECT_EQ(s->scheduledAt(), time.now().addSecs(3600));
    EXPECT_EQ(s->calendarSyncedAt(), time.now().addMSecs(7));
    EXPECT_EQ(s->roundNumber(), 2);
    EXPECT_EQ(s->status(), InterviewStatus::NoShow);
    // The test never sets this name: it is the one newInterview() gives when called without an
    // argument.
    EXPECT_EQ(s->candidateName(), QStringLiteral("Ada"));
    ASSERT_EQ(s->insights().size(), 1);
    // The timestamp in sampleInsight() does not depend on the title, so an empty title serves for
    // the comparison.
    EXPECT_EQ(s->insights().first().timestamp, sampleInsight({}).timestamp);
    EXPECT_EQ(s->analysis()->overallFit, FitLevel::GoodFit);
    // Decoding insights and analysis in the checks above must not leave the record dirty.
    EXPECT_FALSE(s->hasChanges());
}

TEST_F(InterviewRecord, UnknownStatusTextIsKeptNotRewritten)
{
    Interview *i = newInterview();
    i->setStatusRaw(QStringLiteral("rescheduled"));
    reopen();
    Interview *s = context().fetch<Interview>().first();
    // A text that matches no status gives no typed value, while the raw text stays readable and
    // survives the save.
    EXPECT_FALSE(s->status().has_value());
    EXPECT_EQ(s->statusRaw(), QStringLiteral("rescheduled"));
    // Parsing wants the stored spelling; a capitalised, spaced form like the display names is
    // refused.
    EXPECT_FALSE(fromRawValue<InterviewStatus>(u"In Progress"));
    EXPECT_EQ(displayName(InterviewStatus::NoShow), QStringLiteral("No-Show"));
}

TEST_F(InterviewRecord, UndecodableInsightsAreReportedKeptAndNotOverwritten)
{
    Interview *i = newInterview();
    // The array breaks off right after the title key, so these bytes are not valid JSON.
    const QByteArray garbage = QByteArrayLiteral("[{\"type\":\"followUp\",\"title\":");
    i->setInsightsData(garbage);
    // The read comes before the error check because the error describes the outcome of a read. The
    // empty list alone would look the same as a record without insights.
    EXPECT_TRUE(i->insights().isEmpty());
    ASSERT_TRUE(i->insightLoadError());
    // The next writer must not replace what a fixed reader could still recover.
    EXPECT_FALSE(i->setInsights({sampleInsight(QStringLiteral("new"))}));
    // A refused write has to leave the stored bytes exactly as they were, besides returning false.
    EXPECT_EQ(i->insightsData(), garbage);
    // Only a deliberate replacement does.
    i->overwriteInsights({sampleInsight(QStringLiteral("new"))});
    // This read must come before the next check, since it is what clears the error left by the
    // failed one.
    EXPECT_EQ(i->insights().size(), 1);
    EXPECT_FALSE(i->insightLoadError()) << "a successful read clears the error";
}

TEST_F(InterviewRecord, FirstReadGivesMissingIdsOnceWithoutMarkingAChange)
{
    Interview *i = newInterview();
    QJsonObject o = sampleInsight(QStringLiteral("t")).toJson();
    o.remove(QStringLiteral("id"));
    i->setInsightsData(QJsonDocument(QJsonArray{o}).toJson(QJsonDocument::Compact));
    // Saving and draining the event queue here gets the setup's own changes out of the way, so the
    // spies below count what the reads cause.
    context().save();
    QCoreApplication::processEvents();

    QSignalSpy changed(i, &PersistentModel::changed);
    QSignalSpy announced(&context(), &ModelContext::didChange);
    const QUuid first = i->insights().first().id;
    EXPECT_EQ(i->insights().first().id, first) << "ids stay stable for the rest of the process";
    // Change notices arrive through the event loop, so it has to run before an empty spy proves
    // anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_FALSE(context().hasChanges());

    // An empty list is never written back.
    Interview *empty = newInterview();
    empty->setInsightsData(QByteArrayLiteral("[]"));
    context().save();
    EXPECT_TRUE(empty->insights().isEmpty());
    EXPECT_EQ(empty->insightsData(), QByteArrayLiteral("[]"));
}

TEST_F(InterviewRecord, NoAnalysisIsStoredAsJsonNull)
{
    Interview *i = newInterview();
    i->setAnalysis(std::nullopt);
    i->setInterviewerAnalysis(std::nullopt);
    EXPECT_EQ(i->analysisData(), QByteArrayLiteral("null"));
    EXPECT_FALSE(i->analysis());
    EXPECT_FALSE(i->interviewerAnalysis());
    // This is well-formed JSON but not a decodable analysis, so passing the JSON parser is not
    // enough.
    i->setAnalysisData(QByteArrayLiteral("{\"overallFit\":\"goodFit\"}"));
    EXPECT_FALSE(i->analysis()) << "undecodable analysis reads as none";
}

TEST_F(InterviewRecord, RecordedDurationOnlyForCompletedInterviews)
{
    Interview *i = newInterview();
    newSegment(i, 0, 500);
    newSegment(i, 100, 750);
    // A segment without an end adds nothing to the duration. The largest end is 750 ms, which
    // gives 0.75 s once the interview is completed.
    newSegment(i, 200);
    EXPECT_FALSE(i->recordedDuration()) << "in progress";
    i->setStatus(InterviewStatus::Completed);
    EXPECT_DOUBLE_EQ(*i->recordedDuration(), 0.75);
    Interview *noEnds = newInterview();
    noEnds->setStatus(InterviewStatus::Completed);
    newSegment(noEnds, 0);
    // Completed, but with neither a segment end nor a capture length there is nothing to measure,
    // so the answer is absent, not zero.
    EXPECT_FALSE(noEnds->recordedDuration());
}

TEST_F(InterviewRecord, RecordedDurationIsHowLongTheCaptureRan)
{
    // The last words ended 58 s in; the capture ran 95 s.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Units differ between the columns: lastEndMs is in milliseconds, captured and expected are in
    // seconds, so 58000 matches 58.0. NaN has a row of its own because every ordered comparison
    // with it is false, which lets it slip past a plain "shorter than" check.
    const struct
    {
        const char *what;
        std::optional<double> lastEndMs;
        std::optional<double> captured;
        std::optional<double> expected;
    } cases[] = {
        {"a silent last stretch counts", 58000, 95.0, 95.0},
        {"a capture length without a transcript", std::nullopt, 95.0, 95.0},
        {"no length kept: the transcript's end", 58000, std::nullopt, 58.0},
        {"a length shorter than the transcript is not believed", 58000, 30.0, 58.0},
        {"nor one that is no number", 58000, nan, 58.0},
        {"nor a negative one", std::nullopt, -4.0, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Interview *i = newInterview();
        i->setStatus(InterviewStatus::Completed);
        if (c.lastEndMs)
            newSegment(i, 0, *c.lastEndMs);
        i->setRecordedSeconds(c.captured);
        EXPECT_EQ(i->recordedDuration(), c.expected);
        // Leaving Completed must hide the duration again, even though the segment and the capture
        // length are still on the record.
        i->setStatus(InterviewStatus::InProgress);
        EXPECT_FALSE(i->recordedDuration());
    }

    // What a stop kept is in the file for the next reader.
    Interview *kept = newInterview();
    kept->setStatus(InterviewStatus::Completed);
    kept->setRecordedSeconds(95.0);
    // The id is copied out before reopen(), since the record has to be found again among the
    // interviews that the loop above left in the store.
    const QString id = *kept->syncID();
    context().save();
    reopen();
    const QList<Interview *> found =
        context().fetch<Interview>({.predicate = [id](const Interview &i) { return i.syncID() == id; }});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first()->recordedDuration(), 95.0);
}

TEST_F(InterviewRecord, ScheduleTimingAtItsExactBoundaries)
{
    Interview *i = newInterview();
    i->setStatus(InterviewStatus::Pending);
    struct Case
    {
        qint64 offsetSeconds;
        std::optional<ScheduleTiming> expected;
    };
    // Taken together the rows fix the ranges in seconds: above 3600 is Later, 901 to 3600
    // WithinHour, 1 to 900 StartingNow, -7199 to 0 Overdue, and -7200 or less Missed.
    const Case cases[] = {
        {3601, ScheduleTiming::Later},      {3600, ScheduleTiming::WithinHour}, {901, ScheduleTiming::WithinHour},
        {900, ScheduleTiming::StartingNow}, {1, ScheduleTiming::StartingNow},   {0, ScheduleTiming::Overdue},
        {-7199, ScheduleTiming::Overdue},   {-7200, ScheduleTiming::Missed},    {-86400, ScheduleTiming::Missed},
    };
    for (const Case &c : cases) {
        i->setScheduledAt(time.now().addSecs(c.offsetSeconds));
        EXPECT_EQ(i->scheduleTiming(), c.expected) << c.offsetSeconds;
    }
    // The record reads the context's clock: moving virtual time moves the answer.
    i->setScheduledAt(time.now().addSecs(3600));
    time.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(i->scheduleTiming(), ScheduleTiming::WithinHour);
    // With the earlier millisecond, the clock is now 1 ms past the scheduled time.
    time.advance(std::chrono::seconds(3600));
    EXPECT_EQ(i->scheduleTiming(), ScheduleTiming::Overdue);

    i->setStatus(InterviewStatus::Completed);
    EXPECT_FALSE(i->scheduleTiming());
    i->setStatus(InterviewStatus::Pending);
    i->setScheduledAt(std::nullopt);
    EXPECT_FALSE(i->scheduleTiming());
}

TEST_F(InterviewRecord, SpeakerNamesAndAudioMode)
{
    Interview *i = newInterview();
    EXPECT_EQ(i->speakerDisplayName(QStringLiteral("system")), QStringLiteral("Speaker 1"));
    // The system and candidate keys share one name. The lookup is case-sensitive, so "Candidate"
    // below falls through to "Unknown".
    EXPECT_EQ(i->speakerDisplayName(QStringLiteral("candidate")), QStringLiteral("Speaker 1"));
    EXPECT_EQ(i->speakerDisplayName(QStringLiteral("interviewer")), QStringLiteral("Speaker 2"));
    EXPECT_EQ(i->speakerDisplayName(QStringLiteral("Candidate")), QStringLiteral("Unknown"));

    // Without this step a missing stamp on updatedAt could equal time.now() by chance and go
    // unnoticed.
    time.advance(std::chrono::minutes(5));
    i->setPreferredAudioMode(AudioMode::Microphone);
    EXPECT_EQ(i->preferredAudioModeRaw(), QStringLiteral("microphone"));
    EXPECT_EQ(i->updatedAt(), time.now());
    i->setPreferredAudioMode(AudioMode::System);
    EXPECT_EQ(i->preferredAudioModeRaw(), QStringLiteral("system"));
}

TEST_F(InterviewRecord, JsonSettersDoNotStampUpdatedAt)
{
    Interview *i = newInterview();
    const QDateTime before = i->updatedAt();
    // The clock must move first, or a stamp made by the setters would be indistinguishable from
    // the earlier value.
    time.advance(std::chrono::minutes(1));
    (void)i->setInsights({sampleInsight(QStringLiteral("x"))});
    i->setAnalysis(std::nullopt);
    EXPECT_EQ(i->updatedAt(), before);
}

} // namespace
