// SPDX-License-Identifier: MIT
// Archiving, clearing and deleting a user's data on a real store shared by two users,
// checked in the file with the sqlite3 program.
#include "WorkspaceSeed.h"
#include "../live/RunningInterview.h"

#include "AwaitTask.h"
#include "export/DataManagement.h"
#include "export/DataManagementError.h"
#include "live/InterviewCoordinator.h"
#include "model/StoreError.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::awaitTask;
using TestSupport::waitUntil;

namespace {

/// What the file holds of each kind of record, and of a few telling ones.
const QStringList kCounts = {
    QStringLiteral("SELECT count(*) FROM \"User\""),
    QStringLiteral("SELECT count(*) FROM \"Organization\""),
    QStringLiteral("SELECT count(*) FROM \"TeamMember\""),
    QStringLiteral("SELECT count(*) FROM \"JobPosting\""),
    QStringLiteral("SELECT count(*) FROM \"InterviewFolder\""),
    QStringLiteral("SELECT count(*) FROM \"Interview\""),
    QStringLiteral("SELECT count(*) FROM \"TranscriptSegment\""),
    QStringLiteral("SELECT count(*) FROM \"Candidate\""),
    QStringLiteral("SELECT count(*) FROM \"CandidateTimelineEvent\""),
    QStringLiteral("SELECT count(*) FROM \"ConsentLog\""),
};

class DataManagementStore : public WorkspaceSeed
{
protected:
    void SetUp() override
    {
        WorkspaceSeed::SetUp();
        seedTwoUsers();
    }
    std::unique_ptr<DataManagement> manager(DataManagement::Options o = {})
    {
        o.sleeper = &time;
        return std::make_unique<DataManagement>(context(), std::move(o));
    }
    QList<qint64> counts() const { return sqliteCounts(kCounts); }
    /// The query counting the rows of @p table whose sync id is @p syncID.
    static QString rowsOf(const char *table, const char *syncID)
    {
        return QStringLiteral("SELECT count(*) FROM \"%1\" WHERE syncID='%2'").arg(QLatin1String(table), QLatin1String(syncID));
    }
    qint64 rows(const char *table, const char *syncID) const { return sqliteCount(rowsOf(table, syncID)); }
};

TEST_F(DataManagementStore, ClearingTakesOnlyTheSignedInUsersArchivedInterviews)
{
    auto dm = manager();
    const StorageStats adas = DataManagement::computeStorageStats(*ada);
    const StorageStats bobs = DataManagement::computeStorageStats(*bob);
    EXPECT_EQ(adas.archivedInterviewCount, 2);
    EXPECT_EQ(bobs.archivedInterviewCount, 1);
    ASSERT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"Interview\" WHERE isArchived=1")), 3);

    EXPECT_EQ(awaitTask(dm->clearArchivedInterviews(ada)), 2);
    context().save();
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"Interview\" WHERE isArchived=1")), 1);
    EXPECT_EQ(rows("Interview", "I-BOB-ARCHIVED"), 1) << "Bob's archived interview is Bob's to clear";
    EXPECT_EQ(rows("Interview", "I-SECOND"), 0);
    EXPECT_EQ(rows("Interview", "I-IN-BOBS"), 0) << "Ada's, though in Bob's organization";
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"TranscriptSegment\"")), 4);
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"Interview\"")), 5);
    EXPECT_EQ(DataManagement::computeStorageStats(*ada).archivedInterviewCount, 0);

    // Nothing archived left: nothing happens.
    EXPECT_EQ(awaitTask(dm->clearArchivedInterviews(ada)), 0);
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(DataManagementStore, DeletingAllDataTakesTheUsersWorkspaceAndNothingOfAnyoneElse)
{
    // A candidate without a posting whom Ada's and Bob's interviews both reached stays for Bob.
    Candidate *shared = newCandidate(nullptr, QStringLiteral("C-SHARED"), QStringLiteral("Shared"), at(34));
    bySyncID<Interview>(QStringLiteral("I-BOB"))->setCandidate(shared);
    newInterviewOf(ada, QStringLiteral("I-SHARED"), QStringLiteral("Shared"), at(44), nullptr, shared);
    context().save();

    const struct
    {
        const char *table;
        const char *syncID;
        qint64 after;
    } expected[] = {
        {"Organization", "ORG-0", 0}, {"Organization", "ORG-1", 0}, {"Organization", "ORG-2", 0},
        {"Organization", "ORG-BOB", 1},
        // An organization takes its members, postings (with their candidates), folders and interviews.
        {"TeamMember", "TM-CAROL", 0}, {"TeamMember", "TM-DAN", 0}, {"TeamMember", "TM-EVE", 0},
        {"TeamMember", "TM-BOBS", 1}, {"JobPosting", "JP-PLATFORM", 0}, {"Candidate", "C-TWICE", 0},
        {"InterviewFolder", "F-SCREENS", 0}, {"Interview", "I-FIRST", 0},
        // Her records outside organizations.
        {"JobPosting", "JP-ARCHIVIST", 0}, {"Candidate", "C-TWIN", 0}, {"InterviewFolder", "F-LOOSE", 0},
        {"Interview", "I-SECOND", 0}, {"Interview", "I-ONLY", 0}, {"Interview", "I-BOBS-APPLICANT", 0},
        // Reached only through her interviews: goes with them.
        {"Candidate", "C-ONLY", 0},
        // Her interview inside Bob's organization stays, and so does its candidate.
        {"Interview", "I-IN-BOBS", 1}, {"Candidate", "C-HELD", 1},
        // Bob's, and held by Bob's.
        {"JobPosting", "JP-BOB", 1}, {"JobPosting", "JP-BOBORG", 1}, {"Candidate", "C-BOBS", 1},
        {"Candidate", "C-BOBORG", 1}, {"Candidate", "C-SHARED", 1}, {"InterviewFolder", "F-BOB", 1},
        {"Interview", "I-BOB", 1}, {"Interview", "I-BOB-ARCHIVED", 1}, {"Interview", "I-SHARED", 0},
        // Nobody's candidate is nobody's to delete.
        {"Candidate", "C-NOBODY", 1},
    };
    QStringList queries;
    for (const auto &e : expected)
        queries.append(rowsOf(e.table, e.syncID));
    const QList<qint64> before = sqliteCounts(queries);
    ASSERT_EQ(before.size(), queries.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        ASSERT_GT(before.at(i), 0) << qPrintable(queries.at(i)) << " is seeded";

    auto dm = manager();
    awaitTask(dm->deleteAllData(ada));
    context().save();

    const QList<qint64> after = sqliteCounts(queries);
    ASSERT_EQ(after.size(), queries.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after.at(i), expected[i].after) << qPrintable(queries.at(i));
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"TranscriptSegment\"")), 1) << "Bob's segment only";
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"CandidateTimelineEvent\"")), 0);
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"ConsentLog\"")), 1);
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"ConsentLog\" c JOIN \"User\" u ON c.\"user\"=u.id "
                                         "WHERE u.tokenIdentifier='user_bob'")),
              1);
    // The user row and its profile stay.
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"User\" WHERE tokenIdentifier='user_ada' AND "
                                         "companyName='Analytical Engines' AND role='Head of Talent' AND "
                                         "timezone='Europe/London' AND setupCompleted=1 AND onboardingCompleted=1")),
              1);
    EXPECT_EQ(sqliteCount(QStringLiteral("SELECT count(*) FROM \"User\"")), 2);

    const StorageStats left = DataManagement::computeStorageStats(*ada);
    EXPECT_EQ(left, (StorageStats{.interviewCount = 1, .archivedInterviewCount = 1}))
        << "her interview in Bob's organization";
}

TEST_F(DataManagementStore, AReadThatFailsDeletesNothing)
{
    const QList<qint64> before = counts();
    for (const char *failing : {"Interview", "JobPosting", "InterviewFolder", "Organization", "ConsentLog"}) {
        SCOPED_TRACE(failing);
        auto dm = manager({.beforeFetch = [failing](const EntityDescription &e) {
            if (e.className == QLatin1String(failing))
                throw StoreError(StoreError::Kind::Failed, QStringLiteral("disk I/O error"), 10);
        }});
        try {
            awaitTask(dm->deleteAllData(ada));
            ADD_FAILURE() << "the failed read was not reported";
        } catch (const StoreError &e) {
            EXPECT_EQ(e.description(), QStringLiteral("disk I/O error")) << "passed on unchanged";
        }
        EXPECT_FALSE(context().hasChanges()) << "nothing waits to be saved";
        context().save();
        EXPECT_EQ(counts(), before);
    }
    auto failing = manager({.beforeFetch = [](const EntityDescription &) {
        throw StoreError(StoreError::Kind::Failed, QStringLiteral("disk I/O error"), 10);
    }});
    EXPECT_THROW(awaitTask(failing->clearArchivedInterviews(ada)), StoreError);
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(DataManagementStore, StatisticsCountTheUsersRecordsAndEstimateTwoHundredBytesASegment)
{
    Interview *long_ = newInterviewOf(ada, QStringLiteral("I-LONG"), QStringLiteral("Long"), at(50));
    for (int i = 0; i < 1000 - 3; ++i)
        newSegment(long_, i * 1000.0);
    reopen();
    const StorageStats stats = DataManagement::computeStorageStats(*userByToken(QStringLiteral("user_ada")));
    EXPECT_EQ(stats, (StorageStats{.interviewCount = 6,
                                   .archivedInterviewCount = 2,
                                   .segmentCount = 1000,
                                   .candidateCount = 3, // Reached Twice, Twin A, Twin B
                                   .jobPostingCount = 2,
                                   .folderCount = 2,
                                   .estimatedSizeBytes = 200000}));
    for (const Interview *i : userByToken(QStringLiteral("user_ada"))->interviews())
        EXPECT_FALSE(i->isRelationshipLoaded(Interview::Segments)) << "counted without reading every transcript";

    // Unsaved changes count: a segment added to a transcript not read, one deleted from
    // another, one moved between two.
    Interview *only = bySyncID<Interview>(QStringLiteral("I-ONLY"));
    Interview *second = bySyncID<Interview>(QStringLiteral("I-SECOND"));
    newSegment(bySyncID<Interview>(QStringLiteral("I-LONG")), 1e9);
    const auto byText = [&](const char *text) {
        for (TranscriptSegment *s : only->segments()) {
            if (s->text() == QLatin1String(text))
                return s;
        }
        return static_cast<TranscriptSegment *>(nullptr);
    };
    ASSERT_TRUE(byText("First") && byText("Third"));
    byText("First")->setInterview(second);
    context().deleteRecord(byText("Third"));
    EXPECT_FALSE(second->isRelationshipLoaded(Interview::Segments));
    EXPECT_FALSE(bySyncID<Interview>(QStringLiteral("I-LONG"))->isRelationshipLoaded(Interview::Segments));
    EXPECT_EQ(only->segmentCount(), 1);
    EXPECT_EQ(second->segmentCount(), 1);
    EXPECT_EQ(DataManagement::computeStorageStats(*userByToken(QStringLiteral("user_ada"))).segmentCount, 1000);
    qsizetype read = 0;
    for (const Interview *i : userByToken(QStringLiteral("user_ada"))->interviews())
        read += i->segments().size();
    EXPECT_EQ(read, 1000) << "the count agrees with the transcripts read";

    EXPECT_EQ(DataManagement::computeStorageStats(*userByToken(QStringLiteral("user_bob"))),
              (StorageStats{.interviewCount = 2, .archivedInterviewCount = 1, .segmentCount = 1, .candidateCount = 2,
                            .jobPostingCount = 2, .folderCount = 1, .estimatedSizeBytes = 200}));
}

TEST_F(DataManagementStore, ArchivingAndUnarchivingStampTheClock)
{
    auto dm = manager();
    Interview *first = bySyncID<Interview>(QStringLiteral("I-FIRST"));
    time.advance(1h);
    const QDateTime archivedAt = time.now();
    dm->archive(*first);
    EXPECT_TRUE(first->isArchived());
    EXPECT_EQ(first->archivedAt(), archivedAt);
    EXPECT_EQ(first->updatedAt(), archivedAt);
    reopen();
    const QString row = QStringLiteral("SELECT %1 FROM \"Interview\" WHERE syncID='I-FIRST'");
    EXPECT_EQ(sqliteCount(row.arg(QStringLiteral("isArchived"))), 1);
    EXPECT_EQ(sqliteCount(row.arg(QStringLiteral("archivedAt"))), archivedAt.toMSecsSinceEpoch());

    time.advance(5min);
    dm = manager();
    first = bySyncID<Interview>(QStringLiteral("I-FIRST"));
    dm->unarchive(*first);
    EXPECT_FALSE(first->isArchived());
    EXPECT_FALSE(first->archivedAt());
    EXPECT_EQ(first->updatedAt(), archivedAt.addSecs(300));
    reopen();
    EXPECT_EQ(sqliteCount(row.arg(QStringLiteral("isArchived"))), 0);
    EXPECT_EQ(sqliteCount(row.arg(QStringLiteral("archivedAt IS NULL"))), 1);
    EXPECT_EQ(sqliteCount(row.arg(QStringLiteral("updatedAt"))), archivedAt.addSecs(300).toMSecsSinceEpoch());

    // Archiving again moves both stamps; unarchiving an active interview only the update.
    dm = manager();
    first = bySyncID<Interview>(QStringLiteral("I-FIRST"));
    dm->unarchive(*first);
    EXPECT_FALSE(first->archivedAt());
    dm->archive(*first);
    time.advance(1min);
    dm->archive(*first);
    EXPECT_EQ(first->archivedAt(), time.now());
}

TEST_F(DataManagementStore, TheInterviewUnderWayStaysAndBulkDeletionWaitsForItsEnd)
{
    LiveTest::RunningInterview sessions;
    InterviewCoordinator coordinator(LiveTest::RunningInterview::settings(time));
    auto dm = manager({.coordinator = &coordinator});
    Interview *live = bySyncID<Interview>(QStringLiteral("I-ONLY"));
    Interview *other = bySyncID<Interview>(QStringLiteral("I-FIRST"));
    LiveTest::RunningInterview::start(coordinator, live, context(), ada);

    try {
        dm->archive(*live);
        ADD_FAILURE() << "the live interview was archived";
    } catch (const DataManagementError &e) {
        EXPECT_EQ(e.kind(), DataManagementError::Kind::InterviewUnderWay);
        EXPECT_FALSE(e.description().isEmpty());
    }
    EXPECT_FALSE(live->isArchived());
    EXPECT_THROW(dm->unarchive(*live), DataManagementError);
    dm->archive(*other);
    EXPECT_TRUE(other->isArchived()) << "only the live one is held";
    EXPECT_THROW(dm->deleteAllDataNow(*ada), DataManagementError);
    EXPECT_THROW(dm->clearArchivedInterviewsNow(*ada), DataManagementError);

    auto deleted = std::make_shared<TestSupport::detail::Outcome<void>>();
    auto deleting = TestSupport::detail::runInto<void>(dm->deleteAllData(ada), deleted);
    auto cleared = std::make_shared<TestSupport::detail::Outcome<qint64>>();
    auto clearing = TestSupport::detail::runInto<qint64>(dm->clearArchivedInterviews(ada), cleared);
    EXPECT_TRUE(dm->isWaitingForInterview());
    // Time passes and the coordinator moves through its stop; nothing goes meanwhile.
    time.advance(2min);
    coordinator.requestStop();
    ASSERT_TRUE(coordinator.isStopping());
    QCoreApplication::processEvents();
    EXPECT_FALSE(deleted->done);
    EXPECT_FALSE(cleared->done);
    EXPECT_FALSE(live->isDeleted());
    EXPECT_FALSE(other->isDeleted());

    LiveTest::RunningInterview::finishStop(coordinator, &time);
    ASSERT_TRUE(waitUntil([&] { return deleted->done && cleared->done; }));
    EXPECT_FALSE(deleted->error);
    EXPECT_FALSE(cleared->error);
    EXPECT_FALSE(dm->isWaitingForInterview());
    EXPECT_TRUE(live->isDeleted());
    EXPECT_TRUE(other->isDeleted());
    context().save();
    EXPECT_EQ(rows("Interview", "I-ONLY"), 0);
}

TEST_F(DataManagementStore, AWaitEndsWhenTheManagerGoes)
{
    LiveTest::RunningInterview sessions;
    InterviewCoordinator coordinator(LiveTest::RunningInterview::settings(time));
    auto dm = manager({.coordinator = &coordinator});
    LiveTest::RunningInterview::start(coordinator, bySyncID<Interview>(QStringLiteral("I-ONLY")), context(), ada);
    context().save();
    auto outcome = std::make_shared<TestSupport::detail::Outcome<void>>();
    auto running = TestSupport::detail::runInto<void>(dm->deleteAllData(ada), outcome);
    dm.reset();
    ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->error);
    try {
        std::rethrow_exception(outcome->error);
    } catch (const DataManagementError &e) {
        EXPECT_EQ(e.kind(), DataManagementError::Kind::Closed);
    }
    EXPECT_FALSE(context().hasChanges());
}

} // namespace
