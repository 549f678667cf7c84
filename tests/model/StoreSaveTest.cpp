// SPDX-License-Identifier: MIT
// How saves write: new rows in an order their foreign keys accept, statements compiled
// once per open, and texts read back exactly as written.
#include "StoreFixture.h"
#include "model/Candidate.h"
#include "model/CandidateTimelineEvent.h"
#include "model/JobPosting.h"
#include "model/Organization.h"
#include "model/SqliteConnection.h"
#include "model/User.h"

#include <sqlite3.h>

namespace {

/// @return how often SQLite had to compile a statement of @p db again, over all of them.
int recompilations(SqliteConnection &db)
{
    int total = 0;
    for (sqlite3_stmt *s = sqlite3_next_stmt(db.handle(), nullptr); s; s = sqlite3_next_stmt(db.handle(), s))
        total += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
    return total;
}

class StoreSave : public StoreFixture
{
};

TEST_F(StoreSave, SavesKeepTheStatementsCompiledAtOpen)
{
    Interview *interview = newInterview();
    for (int i = 0; i < 3; ++i)
        newSegment(interview, i);
    context().save();
    interview->setTitle(QStringLiteral("Renamed"));
    newSegment(interview, 3);
    context().save();
    context().deleteRecord(interview->segments().first());
    context().save();
    EXPECT_EQ(recompilations(container->connection()), 0);
    reopen();
    EXPECT_EQ(context().fetch<Interview>().first()->segments().size(), 3);
}

// An update writes the columns that changed, and those only: a column that another writer
// changed in the meantime keeps that writer's value.
TEST_F(StoreSave, UpdatesWriteTheChangedColumnsOnly)
{
    Interview *first = newInterview(QStringLiteral("Ada"));
    Interview *second = newInterview(QStringLiteral("Grace"));
    TranscriptSegment *segment = newSegment(first, 0);
    context().save();
    {
        SqliteConnection other(storePath());
        other.exec("UPDATE \"Interview\" SET \"candidateName\" = 'Changed elsewhere'");
    }
    first->setTitle(QStringLiteral("Renamed"));
    first->setResumeText(QStringLiteral("Resume"));
    segment->setInterview(second);
    segment->setEndTime(std::nullopt);
    segment->setConfidence(0.5);
    context().save();
    first->setResumeText(std::nullopt); // a value cleared, alone
    context().save();
    EXPECT_EQ(recompilations(container->connection()), 0);

    reopen();
    const QList<Interview *> interviews = context().fetch<Interview>();
    ASSERT_EQ(interviews.size(), 2);
    EXPECT_EQ(interviews.at(0)->title(), QStringLiteral("Renamed"));
    EXPECT_EQ(interviews.at(0)->resumeText(), std::nullopt);
    EXPECT_EQ(interviews.at(0)->candidateName(), QStringLiteral("Changed elsewhere"));
    EXPECT_EQ(interviews.at(1)->candidateName(), QStringLiteral("Changed elsewhere"));
    EXPECT_TRUE(interviews.at(0)->segments().isEmpty());
    ASSERT_EQ(interviews.at(1)->segments().size(), 1);
    EXPECT_EQ(interviews.at(1)->segments().first()->confidence(), 0.5);
    EXPECT_EQ(interviews.at(1)->segments().first()->endTime(), std::nullopt);
}

// Inserting a record inserts the records it refers to after it; the file must still get
// every referenced row before the rows that refer to it.
TEST_F(StoreSave, NewRecordsInsertedFromTheReferringEndSaveWithTheirReferences)
{
    // A transcript segment whose interview reaches the context through it.
    Interview::Fields fields;
    fields.title = QStringLiteral("Through its segment");
    fields.speakerNameSystem = QStringLiteral("Speaker 1");
    fields.speakerNameMicrophone = QStringLiteral("Speaker 2");
    fields.speakerNameUnknown = QStringLiteral("Unknown");
    fields.createdAt = fields.updatedAt = time.now();
    auto *interview = new Interview(fields);
    TranscriptSegment::Fields segment;
    segment.interview = interview;
    segment.speakerId = QStringLiteral("system");
    segment.text = QStringLiteral("First words.");
    context().insert(new TranscriptSegment(segment));

    // A timeline event at the end of a chain of five new records.
    auto *user = new User({.tokenIdentifier = QStringLiteral("user_01"), .email = QStringLiteral("ada@example.com"),
                           .createdAt = time.now()});
    auto *organization = new Organization({.user = user, .name = QStringLiteral("Org"), .iconName = QStringLiteral("building.2.fill"),
                                           .createdAt = time.now()});
    auto *posting = new JobPosting({.user = user, .title = QStringLiteral("Role"), .roleDescription = QStringLiteral("Build things"),
                                    .createdAt = time.now()});
    posting->setOrganization(organization);
    auto *candidate = new Candidate({.jobPosting = posting, .name = QStringLiteral("Grace"), .addedAt = time.now()});
    auto *event = new CandidateTimelineEvent({.candidate = candidate, .title = QStringLiteral("Added"), .occurredAt = time.now()});
    context().insert(event);
    ASSERT_EQ(user->modelContext(), &context());

    reopen();
    const QList<Interview *> interviews = context().fetch<Interview>();
    ASSERT_EQ(interviews.size(), 1);
    ASSERT_EQ(interviews.first()->segments().size(), 1);
    EXPECT_EQ(interviews.first()->segments().first()->text(), QStringLiteral("First words."));
    const QList<CandidateTimelineEvent *> events = context().fetch<CandidateTimelineEvent>();
    ASSERT_EQ(events.size(), 1);
    Candidate *storedCandidate = events.first()->candidate();
    ASSERT_NE(storedCandidate, nullptr);
    ASSERT_NE(storedCandidate->jobPosting(), nullptr);
    ASSERT_NE(storedCandidate->jobPosting()->organization(), nullptr);
    EXPECT_EQ(storedCandidate->jobPosting()->organization()->user(), storedCandidate->jobPosting()->user());
    EXPECT_EQ(storedCandidate->jobPosting()->user()->email(), QStringLiteral("ada@example.com"));
}

// Texts of a row that are equal are read into one shared string; texts that only look
// alike (same length, same start, empty) must each come back as written.
TEST_F(StoreSave, EveryTextOfASegmentReadsBackAsWritten)
{
    struct Case
    {
        QString text, original, display;
    };
    const QList<Case> cases = {
        {QStringLiteral("Same words."), QStringLiteral("Same words."), QStringLiteral("Same words.")},
        {QStringLiteral("abc"), QStringLiteral("abd"), QStringLiteral("abc")},
        {QStringLiteral("Translated."), QStringLiteral("Übersetzt."), QString()},
        {QString(), QString(), QStringLiteral("only shown")},
        {QStringLiteral("Привет"), QStringLiteral("Привет"), QStringLiteral("Приват")},
    };
    Interview *interview = newInterview();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        TranscriptSegment *s = newSegment(interview, static_cast<double>(i), std::nullopt, cases.at(i).text);
        s->setOriginalText(cases.at(i).original);
        s->setDisplayText(cases.at(i).display);
        s->setSpeakerId(cases.at(i).original);
    }
    reopen();
    const QList<TranscriptSegment *> segments = context().fetch<Interview>().first()->segments();
    ASSERT_EQ(segments.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(segments.at(i)->text(), cases.at(i).text);
        EXPECT_EQ(segments.at(i)->originalText(), cases.at(i).original);
        EXPECT_EQ(segments.at(i)->displayText(), cases.at(i).display);
        EXPECT_EQ(segments.at(i)->speakerId(), cases.at(i).original);
    }
}

} // namespace
