// SPDX-License-Identifier: MIT
// Relationships, delete rules and saving, checked in memory and in the reopened file.
#include "LogCapture.h"
#include "StoreFixture.h"
#include "model/Candidate.h"
#include "model/SqliteConnection.h"

#include <QSignalSpy>

#include <atomic>
#include <future>
#include <thread>

namespace {

using StoreGraph = StoreFixture;

qint64 rawCount(const QString &path, const char *sql)
{
    SqliteConnection db(path);
    return db.queryInt(sql);
}

TEST_F(StoreGraph, AssigningEitherEndUpdatesTheOther)
{
    Interview *first = newInterview(QStringLiteral("First"));
    Interview *second = newInterview(QStringLiteral("Second"));
    TranscriptSegment *s = newSegment(first, 0);
    EXPECT_EQ(first->segments(), QList<TranscriptSegment *>{s});

    s->setInterview(second);
    EXPECT_TRUE(first->segments().isEmpty());
    EXPECT_EQ(second->segments(), QList<TranscriptSegment *>{s});

    s->setInterview(nullptr);
    EXPECT_TRUE(second->segments().isEmpty());
    s->setInterview(first);

    reopen();
    const auto interviews = context().fetch<Interview>({.sortBy = [](const Interview &a, const Interview &b) {
        return a.candidateName() < b.candidateName();
    }});
    ASSERT_EQ(interviews.size(), 2);
    ASSERT_EQ(interviews.at(0)->segments().size(), 1);
    EXPECT_EQ(interviews.at(0)->segments().first()->interview(), interviews.at(0));
    EXPECT_TRUE(interviews.at(1)->segments().isEmpty());
}

TEST_F(StoreGraph, SegmentsOfAStoredInterviewLoadOnFirstAccessAndMergeWithNewOnes)
{
    Interview *interview = newInterview();
    for (int i = 0; i < 5; ++i)
        newSegment(interview, i * 1000.0, i * 1000.0 + 900);
    reopen();
    Interview *stored = context().fetch<Interview>().first();
    // A segment appended before the transcript was read joins the stored ones.
    TranscriptSegment *late = newSegment(stored, 9000);
    const auto segments = stored->segments();
    ASSERT_EQ(segments.size(), 6);
    EXPECT_EQ(segments.last(), late);
    for (TranscriptSegment *s : segments)
        EXPECT_EQ(s->interview(), stored);
    // One object per row: fetching all segments returns the same objects.
    EXPECT_EQ(context().fetch<TranscriptSegment>().size(), 6);
    EXPECT_TRUE(context().fetch<TranscriptSegment>().contains(segments.first()));
}

// A transcript read from the file a part at a time ends as its first access would have read
// it then: segments deleted or moved away between the parts are left out, one appended in
// memory joins, whether or not the part that held them was read yet.
TEST_F(StoreGraph, ATranscriptReadInPartsEndsWithWhatChangedBetweenTheParts)
{
    Interview *a = newInterview(QStringLiteral("A"));
    newInterview(QStringLiteral("B"));
    for (int i = 0; i < 10; ++i)
        newSegment(a, i * 1000.0);
    reopen();
    const auto interviews = context().fetch<Interview>({.sortBy = [](const Interview &x, const Interview &y) {
        return x.candidateName() < y.candidateName();
    }});
    a = interviews.at(0);
    Interview *b = interviews.at(1);
    const auto startTimes = [](const QList<TranscriptSegment *> &segments) {
        QList<double> out;
        for (const TranscriptSegment *s : segments)
            out.append(s->startTime());
        return out;
    };

    ModelContext::PartRead part;
    ASSERT_FALSE(context().readToManyPart(a, Interview::Segments, part, 4));
    ASSERT_EQ(part.members.size(), 4);
    EXPECT_FALSE(a->isRelationshipLoaded(Interview::Segments));
    // Between the parts: of those read, one deleted and one moved; of those not read yet, one
    // deleted; a new one appended.
    context().deleteRecord(part.members.at(1));
    static_cast<TranscriptSegment *>(part.members.at(2))->setInterview(b);
    for (TranscriptSegment *s : context().fetch<TranscriptSegment>()) {
        if (s->startTime() == 8000.0)
            context().deleteRecord(s);
    }
    newSegment(a, 20000);
    ASSERT_FALSE(context().readToManyPart(a, Interview::Segments, part, 4));
    ASSERT_TRUE(context().readToManyPart(a, Interview::Segments, part, 4));
    EXPECT_TRUE(a->isRelationshipLoaded(Interview::Segments));

    const QList<double> expected{0, 3000, 4000, 5000, 6000, 7000, 9000, 20000};
    EXPECT_EQ(startTimes(a->segments()), expected);
    EXPECT_EQ(startTimes(b->segments()), QList<double>{2000});
    // Once read, it is simply read.
    EXPECT_TRUE(context().readToManyPart(a, Interview::Segments, part, 4));
    EXPECT_EQ(startTimes(a->segments()), expected);
    // The file agrees.
    context().save();
    reopen();
    EXPECT_EQ(startTimes(context().fetch<Interview>({.sortBy = [](const Interview &x, const Interview &y) {
                  return x.candidateName() < y.candidateName();
              }}).at(0)->segments()),
              expected);
}

TEST_F(StoreGraph, DeletingAnInterviewDeletesItsSegmentsInMemoryAndInTheFile)
{
    Interview *gone = newInterview(QStringLiteral("Gone"));
    Interview *kept = newInterview(QStringLiteral("Kept"));
    for (int i = 0; i < 20; ++i)
        newSegment(gone, i);
    TranscriptSegment *keptSegment = newSegment(kept, 0);
    reopen();

    // Delete without ever reading the transcript: its rows still go, and are announced.
    Interview *storedGone = context().fetch<Interview>({.predicate = [](const Interview &i) {
        return i.candidateName() == QStringLiteral("Gone");
    }}).first();
    QSignalSpy changes(&context(), &ModelContext::didChange);
    context().deleteRecord(storedGone);
    EXPECT_TRUE(storedGone->isDeleted());
    EXPECT_EQ(storedGone->candidateName(), QStringLiteral("Gone")) << "a deleted record stays readable";
    storedGone->setCandidateName(QStringLiteral("ignored"));
    EXPECT_EQ(storedGone->candidateName(), QStringLiteral("Gone")) << "writes to a deleted record are ignored";
    ASSERT_TRUE(changes.wait(1000));
    const ChangeSet set = changes.first().first().value<ChangeSet>();
    EXPECT_EQ(set.deletedIds(&TranscriptSegment::entity()).size(), 20);
    EXPECT_EQ(set.deletedIds(&Interview::entity()).size(), 1);
    EXPECT_EQ(context().fetch<TranscriptSegment>().size(), 1);

    reopen();
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\""), 1);
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"TranscriptSegment\""), 1);
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"TranscriptSegment\" WHERE \"interview\" IS NULL "
                                    "OR \"interview\" NOT IN (SELECT \"id\" FROM \"Interview\")"),
              0);
    Q_UNUSED(keptSegment);
}

TEST_F(StoreGraph, DeletingALoadedTranscriptAndAMovedSegment)
{
    Interview *a = newInterview(QStringLiteral("A"));
    Interview *b = newInterview(QStringLiteral("B"));
    TranscriptSegment *moved = newSegment(a, 0);
    TranscriptSegment *stays = newSegment(a, 1);
    reopen();
    auto interviews = context().fetch<Interview>({.sortBy = [](const Interview &x, const Interview &y) {
        return x.candidateName() < y.candidateName();
    }});
    a = interviews.at(0);
    b = interviews.at(1);
    moved = a->segments().at(0);
    stays = a->segments().at(1);
    // A segment moved to another interview before its old one is deleted survives, even
    // though the file still links it to the old interview until the save.
    moved->setInterview(b);
    context().deleteRecord(a);
    EXPECT_TRUE(stays->isDeleted());
    EXPECT_FALSE(moved->isDeleted());
    reopen();
    ASSERT_EQ(context().fetch<Interview>().size(), 1);
    EXPECT_EQ(context().fetch<Interview>().first()->segments().size(), 1);
}

TEST_F(StoreGraph, DeletingASegmentOnlyLeavesItsInterview)
{
    Interview *interview = newInterview();
    TranscriptSegment *first = newSegment(interview, 0);
    newSegment(interview, 1);
    context().deleteRecord(first);
    EXPECT_EQ(interview->segments().size(), 1);
    reopen();
    ASSERT_EQ(context().fetch<Interview>().size(), 1);
    EXPECT_EQ(context().fetch<Interview>().first()->segments().size(), 1);
}

TEST_F(StoreGraph, UnsavedInsertThenDeleteWritesNothing)
{
    Interview *interview = newInterview();
    newSegment(interview, 0);
    context().deleteRecord(interview);
    EXPECT_FALSE(context().hasChanges());
    QSignalSpy changes(&context(), &ModelContext::didChange);
    QCoreApplication::processEvents();
    EXPECT_TRUE(changes.isEmpty()) << "nothing was ever visible, so nothing is announced";
    close();
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\""), 0);
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"TranscriptSegment\""), 0);
}

TEST_F(StoreGraph, FailedSaveKeepsEveryChangePendingAndARetrySucceeds)
{
    Interview *interview = newInterview();
    context().save();
    SqliteConnection &db = container->connection();
    const qint64 pages = db.queryInt("PRAGMA page_count");
    db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages).toUtf8().constData());

    interview->setResumeText(QString(200000, QLatin1Char('r')));
    for (int i = 0; i < 50; ++i)
        newSegment(interview, i, std::nullopt, QString(2000, QLatin1Char('s')));
    EXPECT_THROW(context().save(), StoreError);
    EXPECT_TRUE(context().hasChanges());
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"TranscriptSegment\""), 0);

    db.exec("PRAGMA max_page_count = 1073741823");
    context().save();
    EXPECT_FALSE(context().hasChanges());
    reopen();
    Interview *stored = context().fetch<Interview>().first();
    EXPECT_EQ(stored->resumeText()->size(), 200000);
    EXPECT_EQ(stored->segments().size(), 50);
}

// A change saved on its own that cannot be saved is taken back whole, in memory as in the
// file: a later save writes nothing of it, and trying again once the lock is free works.
TEST_F(StoreGraph, ASeparateSaveThatFailsUndoesItsChangeAndOnlyIt)
{
    Interview *gone = newInterview(QStringLiteral("Gone"));
    for (int i = 0; i < 3; ++i)
        newSegment(gone, i);
    Candidate *candidate = context().insert(new Candidate({.name = QStringLiteral("Linked"), .addedAt = time.now()}));
    Interview *linked = newInterview(QStringLiteral("Linked"));
    linked->setCandidate(candidate);
    reopen();
    gone = context().fetch<Interview>({.predicate = [](const Interview &i) { return i.candidateName() == QStringLiteral("Gone"); }}).first();
    linked = context().fetch<Interview>({.predicate = [](const Interview &i) { return i.candidateName() == QStringLiteral("Linked"); }}).first();
    candidate = linked->candidate();
    ASSERT_NE(candidate, nullptr);
    // A change made before, by someone else, is saved with the first save and stays.
    linked->setTitle(QStringLiteral("Renamed before"));

    QCoreApplication::processEvents();
    QSignalSpy changes(&context(), &ModelContext::didChange);
    SqliteConnection other(storePath());
    const auto deleteBoth = [&] {
        context().deleteRecord(gone); // its transcript, never read, goes by the delete rule
        context().deleteRecord(candidate); // the interview's link to it is cleared
        Interview *made = newInterview(QStringLiteral("Made"));
        newSegment(made, 0);
    };
    EXPECT_THROW(context().saveSeparately([&] {
        // Another writer takes the lock between the first save and the change's own.
        other.exec("BEGIN IMMEDIATE");
        deleteBoth();
    }),
                 StoreError);
    other.exec("ROLLBACK");
    EXPECT_FALSE(context().hasChanges());
    EXPECT_FALSE(gone->isDeleted());
    EXPECT_FALSE(candidate->isDeleted());
    EXPECT_EQ(linked->candidate(), candidate);
    EXPECT_EQ(candidate->interviews(), QList<Interview *>{linked});
    EXPECT_EQ(gone->segments().size(), 3);
    EXPECT_EQ(context().fetch<Interview>().size(), 2);
    EXPECT_EQ(linked->title(), QStringLiteral("Renamed before"));
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\" WHERE \"title\" = 'Renamed before'"), 1);
    // Nobody hears of a deletion: lists keep their rows.
    QCoreApplication::processEvents();
    ASSERT_FALSE(changes.isEmpty());
    const ChangeSet set = changes.last().first().value<ChangeSet>();
    for (const EntityDescription *entity : {&Interview::entity(), &TranscriptSegment::entity(), &Candidate::entity()})
        EXPECT_TRUE(set.deletedIds(entity).isEmpty()) << qPrintable(entity->className);
    EXPECT_TRUE(set.insertedIds(&Interview::entity()).isEmpty()) << "the interview made and taken back";

    // Whatever the next save writes, nothing of the change is in it.
    context().save();
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\""), 2);
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"TranscriptSegment\""), 3);
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\" WHERE \"candidate\" IS NOT NULL"), 1);

    // A change that throws half-way is taken back too.
    EXPECT_THROW(context().saveSeparately([&] {
        context().deleteRecord(gone);
        throw StoreError(StoreError::Kind::Failed, QStringLiteral("read failed"));
    }),
                 StoreError);
    EXPECT_FALSE(gone->isDeleted());
    EXPECT_FALSE(context().hasChanges());

    // While the lock is held from the start, the change is not even made, and what was
    // pending before stays pending.
    linked->setTitle(QStringLiteral("Pending"));
    other.exec("BEGIN IMMEDIATE");
    bool made = false;
    EXPECT_THROW(context().saveSeparately([&] { made = true; }), StoreError);
    other.exec("ROLLBACK");
    EXPECT_FALSE(made);
    EXPECT_TRUE(context().hasChanges());

    // Free again: the same change is saved.
    context().saveSeparately(deleteBoth);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\" WHERE \"title\" = 'Pending'"), 1);
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\""), 2) << "Linked and Made";
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"TranscriptSegment\""), 1);
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Candidate\""), 0);
}

TEST_F(StoreGraph, AFailingDiskBacksAutosaveOffUntilASaveSucceeds)
{
    using namespace std::chrono_literals;
    Interview *interview = newInterview();
    context().save();
    SqliteConnection &db = container->connection();
    db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(db.queryInt("PRAGMA page_count")).toUtf8().constData());
    QSignalSpy saves(&context(), &ModelContext::didSave);

    // A change every two seconds for two minutes, none of which fits on the disk. Each
    // failure doubles the wait (3, 6, 12, 24, 48 s), and new changes do not shorten it:
    // attempts at 1.5, 4.5, 10.5, 22.5, 46.5 and 94.5 s.
    TestSupport::LogCapture log;
    for (int second = 0; second < 120; second += 2) {
        newSegment(interview, second, std::nullopt, QString(4000, QLatin1Char('s')));
        QCoreApplication::processEvents();
        time.advance(2s);
    }
    EXPECT_EQ(log.lines(QStringLiteral("store")).filter(QStringLiteral("autosave failed")).size(), 6);
    EXPECT_TRUE(saves.isEmpty());

    // Room again: the waiting retry saves everything, and the next change waits only the
    // quiet period.
    db.exec("PRAGMA max_page_count = 1073741823");
    time.advance(60s);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_FALSE(context().hasChanges());
    interview->setTitle(QStringLiteral("After the disk came back"));
    QCoreApplication::processEvents();
    time.advance(1500ms);
    EXPECT_EQ(saves.size(), 2);
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"TranscriptSegment\""), 60);
}

TEST_F(StoreGraph, AnAutomaticSaveLeavesAnotherWritersLockAloneAndTriesAgainLater)
{
    using namespace std::chrono_literals;
    // Saves that would wait a long while for the lock, as the app's do.
    close();
    ModelContainerOptions longWait = options();
    longWait.busyTimeout = 10min;
    container = ModelContainer::open(storePath(), longWait);
    Interview *interview = newInterview();
    context().save();
    QSignalSpy saves(&context(), &ModelContext::didSave);

    // Another program holds the write lock until it is told to let go; at the latest after
    // a minute, so that a save which does wait for it ends.
    std::promise<void> locked;
    std::atomic_bool letGo{false};
    std::thread writer([&, path = storePath()] {
        SqliteConnection other(path);
        other.exec("BEGIN IMMEDIATE");
        locked.set_value();
        for (int i = 0; i < 600 && !letGo; ++i)
            std::this_thread::sleep_for(100ms);
        other.exec("ROLLBACK");
    });
    locked.get_future().wait();

    interview->setTitle(QStringLiteral("Renamed while locked"));
    QCoreApplication::processEvents();
    time.advance(1500ms);
    const bool savedWhileLocked = !saves.isEmpty();
    letGo = true;
    writer.join();
    EXPECT_FALSE(savedWhileLocked) << "the automatic save waited for the lock, holding the thread";
    EXPECT_TRUE(context().hasChanges());

    time.advance(60s);
    EXPECT_EQ(saves.size(), 1) << "the next try writes it";
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\" WHERE \"title\" = 'Renamed while locked'"), 1);
}

TEST_F(StoreGraph, ChangesAreAnnouncedOncePerTurnAndSavedAfterAQuietPeriod)
{
    QSignalSpy changes(&context(), &ModelContext::didChange);
    QSignalSpy saves(&context(), &ModelContext::didSave);
    Interview *interview = newInterview();
    interview->setTitle(QStringLiteral("Renamed"));
    newSegment(interview, 0);
    EXPECT_TRUE(changes.isEmpty()) << "announced on the next turn, not inside the change";
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.size(), 1);
    const ChangeSet set = changes.first().first().value<ChangeSet>();
    EXPECT_EQ(set.insertedIds(&Interview::entity()).size(), 1);
    EXPECT_TRUE(set.updatedIds(&Interview::entity()).isEmpty()) << "inserted and changed counts as inserted";
    EXPECT_EQ(set.insertedIds(&TranscriptSegment::entity()).size(), 1);

    // Each new change restarts the quiet period.
    time.advance(std::chrono::milliseconds(1000));
    interview->setTitle(QStringLiteral("Again"));
    QCoreApplication::processEvents();
    time.advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(saves.isEmpty());
    EXPECT_TRUE(context().hasChanges());
    time.advance(std::chrono::milliseconds(600));
    EXPECT_EQ(saves.size(), 1);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\" WHERE \"title\" = 'Again'"), 1);
}

TEST_F(StoreGraph, QuittingSavesWhatIsPending)
{
    context().setAutosaveEnabled(false);
    newInterview();
    // The event loop ends as it does when the user quits.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\""), 1);
}

TEST_F(StoreGraph, ClosingSavesWhatIsPending)
{
    context().setAutosaveEnabled(false);
    newInterview();
    close();
    EXPECT_EQ(rawCount(storePath(), "SELECT count(*) FROM \"Interview\""), 1);
}

} // namespace
