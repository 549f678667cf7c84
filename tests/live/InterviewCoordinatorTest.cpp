// SPDX-License-Identifier: MIT
#include "live/InterviewCoordinator.h"
#include "live/LiveInsightPipeline.h"

#include "../model/StoreFixture.h"
#include "LiveTestSupport.h"
#include "RunningInterview.h"
#include "LogCapture.h"
#include "model/SqliteConnection.h"
#include "model/StoreLocation.h"
#include "model/User.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

/// The coordinator, whose interview the intake tests start for real (startInSystemMode()).
/// A few tests hold states no start reaches (a running interview without an audio mode, or
/// whose record is swapped or taken away mid-session): they set the interview and the mode
/// a start sets by hand.
class IntakeCoordinator : public InterviewCoordinator
{
public:
    using InterviewCoordinator::InterviewCoordinator;
    using InterviewCoordinator::setCurrentAudioMode;
    using InterviewCoordinator::setCurrentInterview;
};

/// A coordinator over a real store file, in virtual time, with an English interface and
/// a stored interview to run.
class Coordinator : public StoreFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides the context used below.
        StoreFixture::SetUp();
        // With autosave off, the didSave signals that tests count come from explicit saves.
        context().setAutosaveEnabled(false);
        coordinator = std::make_unique<IntakeCoordinator>(LiveTest::RunningInterview::settings(time));
        // Attached before the first segment, so it follows the row changes of the model from the
        // start. In Fatal mode a breach of the item model rules ends the test program at once.
        tester = std::make_unique<QAbstractItemModelTester>(coordinator->liveSegmentModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        coordinator->configure(&context());
        interview = newInterview();
        context().save();
    }
    void TearDown() override
    {
        // A session still running would otherwise outlive its test. Tests may therefore end
        // without stopping their interview.
        if (coordinator->isActive() || coordinator->isStopping())
            LiveTest::RunningInterview::stop(*coordinator, &time);
        // The order matters: the tester watches a model reached through the coordinator, and the
        // coordinator holds the context that the base class takes down last.
        tester.reset();
        coordinator.reset();
        sessions.reset();
        StoreFixture::TearDown();
    }

    /// Starts the interview for real in system mode (see LiveTest::RunningInterview). The
    /// segments and translations the tests then hand the coordinator take the way capture's
    /// and transcription's take; transcription itself hears only silence.
    void startInSystemMode()
    {
        // Kept in a member so that it outlives this call; TearDown releases it after the
        // coordinator.
        sessions = std::make_unique<LiveTest::RunningInterview>();
        LiveTest::RunningInterview::start(*coordinator, interview, context(), nullptr, AudioMode::System);
    }
    /// The interview and the mode a start sets, set by hand, for the states no start holds.
    void setRunningByHand(Interview *record)
    {
        coordinator->setCurrentInterview(record);
        // In this mode the source ids "system" and "microphone" map straight to candidate and
        // interviewer, without the resolver.
        coordinator->setCurrentAudioMode(AudioMode::System);
    }

    static LiveSegment segment(const QString &id, const QString &speaker, const QString &text, double start = 0,
                               bool isFinal = true)
    {
        // Times are in milliseconds, so a segment lasts one second, and 0.9 is its confidence.
        return LiveSegment{id, speaker, text, start, start + 1000, 0.9, isFinal};
    }
    /// Rows of @p interview as another reader of the file sees them.
    qint64 storedRows(const char *where = "1")
    {
        // A connection of its own sees what was committed, not what the context still holds in
        // memory. The count covers the whole table, so rows of a second interview add to it.
        SqliteConnection reader(storePath());
        // The condition is pasted into the SQL as it is, so pass literals. The default "1" is true
        // for every row.
        const QByteArray sql = QByteArray("SELECT count(*) FROM \"TranscriptSegment\" WHERE ") + where;
        return reader.queryInt(sql.constData());
    }
    QList<TranscriptSegment *> rowsOf(Interview *i) const { return i->segments(); }
    // Searches the fixture's interview alone, so a row of another interview with the same external
    // id is not found. Returns null when there is no match.
    TranscriptSegment *row(const QString &externalId) const
    {
        for (TranscriptSegment *r : interview->segments()) {
            if (r->externalId() == externalId)
                return r;
        }
        return nullptr;
    }

    TestSupport::ScopedConfiguration config;
    LiveTest::ScopedLanguage language{QStringLiteral("en")};
    std::unique_ptr<LiveTest::RunningInterview> sessions;
    std::unique_ptr<IntakeCoordinator> coordinator;
    std::unique_ptr<QAbstractItemModelTester> tester;
    // Belongs to the context, not to the fixture. After reopen() it must be fetched again before
    // use.
    Interview *interview = nullptr;
};

} // namespace

TEST_F(Coordinator, SegmentsEveryTenthOfASecondAreSavedOnce350msAfterTheLast)
{
    startInSystemMode();
    // Created after the start, so that saves made by the start are not counted.
    QSignalSpy saves(&context(), &ModelContext::didSave);
    for (int i = 0; i < 6; ++i) {
        coordinator->handleSegment(segment(QStringLiteral("S%1").arg(i), QStringLiteral("system"),
                                           QStringLiteral("Sentence number %1 of the answer.").arg(i), i * 1000.0));
        time.advance(100ms);
    }
    EXPECT_EQ(saves.size(), 0) << "every segment postpones the write";
    // The loop already let 100 ms pass after the last segment. These 249 ms bring it to 349, one
    // short of the quiet period, and the next millisecond completes the 350.
    time.advance(249ms);
    EXPECT_EQ(saves.size(), 0);
    EXPECT_EQ(coordinator->pendingTranscriptPersistences().size(), 6);
    time.advance(1ms);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_TRUE(coordinator->pendingTranscriptPersistences().isEmpty());
    EXPECT_EQ(storedRows(), 6);

    TranscriptSegment *first = row(QStringLiteral("S0"));
    ASSERT_NE(first, nullptr);
    // The segment came in as "system"; what is stored is the role it was mapped to.
    EXPECT_EQ(first->speakerId(), QStringLiteral("candidate"));
    EXPECT_EQ(first->originalText(), first->text());
    EXPECT_EQ(first->translationStatusRaw(), QStringLiteral("none"));
    EXPECT_EQ(first->displayLanguageCode(), QStringLiteral("en"));
    EXPECT_EQ(first->endTime(), 1000.0);
    EXPECT_TRUE(first->isFinal());

    time.advance(5s);
    EXPECT_EQ(saves.size(), 1) << "nothing pending, nothing more to write";
}

TEST_F(Coordinator, ATranslationInTheSameBatchGivesOneTranslatedRowAndALaterOneUpdatesItInPlace)
{
    startInSystemMode();
    // Segment and translation both arrive before the first flush, so the row is created with its
    // translation and needs no second write.
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("Hello there, I am Ada.")));
    coordinator->handleTranslationUpdate({QStringLiteral("A"), QStringLiteral("Привет, я Ада."), QStringLiteral("en"),
                                          QStringLiteral("ru"), TranscriptTranslationStatus::Translated});
    // The live text changes at once, without waiting for the quiet period.
    EXPECT_EQ(coordinator->liveTranslatedSegments().value(QStringLiteral("A")), QStringLiteral("Привет, я Ада."));
    time.advance(350ms);
    ASSERT_EQ(storedRows(), 1);
    // This pointer is used again after the second flush, which works because the later translation
    // changes this very record.
    TranscriptSegment *a = row(QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->displayText(), QStringLiteral("Привет, я Ада."));
    EXPECT_EQ(a->text(), QStringLiteral("Hello there, I am Ada."));
    EXPECT_EQ(a->translationStatusRaw(), QStringLiteral("translated"));
    EXPECT_EQ(a->displayLanguageCode(), QStringLiteral("ru"));

    // Two updates for the stored row within one quiet period: the second wins, one write.
    QSignalSpy saves(&context(), &ModelContext::didSave);
    coordinator->handleTranslationUpdate({QStringLiteral("A"), QStringLiteral("first"), std::nullopt, QStringLiteral("de"),
                                          TranscriptTranslationStatus::Translated});
    // A failed status is stored together with its text, like any other outcome. Being the later of
    // the two, this update replaces the one before it.
    coordinator->handleTranslationUpdate({QStringLiteral("A"), QStringLiteral("Hallo, ich bin Ada."), QStringLiteral("en"),
                                          QStringLiteral("de"), TranscriptTranslationStatus::Failed});
    time.advance(350ms);
    EXPECT_EQ(saves.size(), 1);
    EXPECT_EQ(storedRows(), 1) << "updated in place, found by its segment id";
    EXPECT_EQ(a->displayText(), QStringLiteral("Hallo, ich bin Ada."));
    EXPECT_EQ(a->translationStatusRaw(), QStringLiteral("failed"));

    // An update whose segment never became a row changes the live text and is then dropped.
    coordinator->handleTranslationUpdate({QStringLiteral("draft"), QStringLiteral("x"), std::nullopt, QStringLiteral("de"),
                                          TranscriptTranslationStatus::Translated});
    // The update has no row to go to. It must still leave the pending list, or later flushes would
    // carry it along with nothing to write.
    time.advance(350ms);
    EXPECT_EQ(coordinator->liveTranslatedSegments().value(QStringLiteral("draft")), QStringLiteral("x"));
    EXPECT_TRUE(coordinator->pendingTranslationUpdates().isEmpty());
    EXPECT_EQ(storedRows(), 1);
}

TEST_F(Coordinator, RowsOfOtherInterviewsAreNeverTouched)
{
    startInSystemMode();
    Interview *other = newInterview(QStringLiteral("Grace"));
    // External ids may repeat between interviews, so a lookup by id alone would hit this row. The
    // flush has to search within the running interview.
    TranscriptSegment *foreign = newSegment(other, 0, 500, QStringLiteral("Grace's own words."));
    foreign->setExternalId(QStringLiteral("SHARED"));
    context().save();

    coordinator->handleSegment(segment(QStringLiteral("SHARED"), QStringLiteral("microphone"), QStringLiteral("Tell me more.")));
    coordinator->handleTranslationUpdate({QStringLiteral("SHARED"), QStringLiteral("Расскажите подробнее."), std::nullopt,
                                          QStringLiteral("ru"), TranscriptTranslationStatus::Translated});
    time.advance(350ms);

    EXPECT_EQ(foreign->text(), QStringLiteral("Grace's own words."));
    EXPECT_EQ(foreign->displayText(), QStringLiteral("Grace's own words."));
    // The speaker this row was created with; the incoming segment would have made it
    // "interviewer".
    EXPECT_EQ(foreign->speakerId(), QStringLiteral("system"));
    EXPECT_EQ(foreign->interview(), other);
    TranscriptSegment *mine = row(QStringLiteral("SHARED"));
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, foreign);
    EXPECT_EQ(mine->speakerId(), QStringLiteral("interviewer"));
    EXPECT_EQ(mine->displayText(), QStringLiteral("Расскажите подробнее."));
    // One row for each interview, as the count spans the table.
    EXPECT_EQ(storedRows(), 2);
}

// The flush keeps the rows it knows between flushes; rows changed elsewhere meanwhile (added
// by another writer, given another id, deleted) are still found, and none is written twice.
TEST_F(Coordinator, RowsChangedElsewhereBetweenFlushesAreFoundAndNeverDoubled)
{
    // Three kinds of outside change follow, renaming, adding and deleting, each followed by a
    // segment that would hit a stale entry if the known rows were trusted blindly.
    startInSystemMode();
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("First words.")));
    coordinator->handleSegment(segment(QStringLiteral("B"), QStringLiteral("system"), QStringLiteral("Second words."), 1000));
    time.advance(350ms);
    ASSERT_EQ(storedRows(), 2);

    // Another writer gives B's row another id (the number of rows stays the same).
    TranscriptSegment *second = row(QStringLiteral("B"));
    // The row count stays at two, so comparing counts could not reveal that the remembered id is
    // out of date.
    second->setExternalId(QStringLiteral("B2"));
    context().save();
    // Lets anything the save has queued be delivered before the next segment arrives.
    QCoreApplication::processEvents();
    // B2 must reach the renamed row, while B no longer has one and gets a new row: two rows become
    // three.
    coordinator->handleSegment(segment(QStringLiteral("B2"), QStringLiteral("system"), QStringLiteral("Second, again."), 1000));
    coordinator->handleSegment(segment(QStringLiteral("B"), QStringLiteral("system"), QStringLiteral("B once more."), 1500));
    time.advance(350ms);
    EXPECT_EQ(storedRows(), 3);
    EXPECT_EQ(second->text(), QStringLiteral("Second, again."));
    ASSERT_NE(row(QStringLiteral("B")), nullptr);
    EXPECT_NE(row(QStringLiteral("B")), second);

    // Another writer adds a row for a segment still to come.
    TranscriptSegment *added = newSegment(interview, 2000, 3000, QStringLiteral("Synced words."));
    added->setExternalId(QStringLiteral("C"));
    context().save();
    coordinator->handleSegment(segment(QStringLiteral("C"), QStringLiteral("system"), QStringLiteral("Third words."), 2000));
    time.advance(350ms);
    // The outside row made it four. Segment C then writes into that row instead of adding a fifth.
    EXPECT_EQ(storedRows(), 4);
    EXPECT_EQ(row(QStringLiteral("C")), added);
    EXPECT_EQ(added->text(), QStringLiteral("Third words."));

    // A row deleted elsewhere: the segment delivered again gets a row of its own once more.
    context().deleteRecord(row(QStringLiteral("A")));
    context().save();
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("First, again.")));
    time.advance(350ms);
    // Deleting took the count to three and the new row for A brings it back to four.
    EXPECT_EQ(storedRows(), 4);
    ASSERT_NE(row(QStringLiteral("A")), nullptr);
    EXPECT_EQ(row(QStringLiteral("A"))->text(), QStringLiteral("First, again."));
}

TEST_F(Coordinator, AnEditWinsOverATranslationStartedBeforeIt)
{
    startInSystemMode();
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("I led a team of twelve.")));
    coordinator->handleSegment(
        segment(QStringLiteral("B"), QStringLiteral("system"), QStringLiteral("We shipped it in May."), 2000));
    time.advance(350ms);
    ASSERT_EQ(storedRows(), 2);

    // The user corrects both rows in the transcript while their translations are on the way.
    const auto edit = [&](const QString &id, const QString &text) {
        TranscriptSegment *r = row(id);
        ASSERT_NE(r, nullptr);
        r->setText(text);
        r->setOriginalText(text);
        r->setDisplayText(text);
        r->setTranslationStatusRaw(QStringLiteral("none"));
        r->setIsEdited(true);
        r->setEditedAt(time.now());
    };
    edit(QStringLiteral("A"), QStringLiteral("I led a team of twenty."));
    edit(QStringLiteral("B"), QStringLiteral("We shipped it in March."));
    // The translations now arrive a second after the edit and must still lose, because they were
    // made from the old words. Arrival time alone therefore cannot decide.
    time.advance(1s);
    coordinator->handleTranslationUpdate({QStringLiteral("A"), QStringLiteral("Я руководил командой из двенадцати."),
                                          QStringLiteral("en"), QStringLiteral("ru"), TranscriptTranslationStatus::Translated});
    // A translation that failed carries the words it was given: the old ones.
    coordinator->handleTranslationUpdate({QStringLiteral("B"), QStringLiteral("We shipped it in May."), std::nullopt,
                                          QStringLiteral("ru"), TranscriptTranslationStatus::Failed});
    time.advance(350ms);
    // The outdated translations are dropped, not kept for another try.
    EXPECT_TRUE(coordinator->pendingTranslationUpdates().isEmpty());
    EXPECT_EQ(row(QStringLiteral("A"))->displayText(), QStringLiteral("I led a team of twenty.")) << "what the list shows";
    EXPECT_EQ(row(QStringLiteral("B"))->displayText(), QStringLiteral("We shipped it in March."));
    // Read from the file, so it shows that the edited words were stored and not just held in
    // memory.
    EXPECT_EQ(storedRows("\"externalId\"='A' AND \"displayText\"='I led a team of twenty.' AND \"translationStatusRaw\"='none'"), 1);
    EXPECT_EQ(storedRows("\"externalId\"='B' AND \"displayText\"='We shipped it in March.' AND \"translationStatusRaw\"='none'"), 1);

    // Words delivered again after the edit, and their translation, are newer than it.
    coordinator->handleSegment(
        segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("I led a team of twenty people.")));
    // This translation belongs to the words delivered just before it, so the earlier edit no
    // longer blocks it.
    coordinator->handleTranslationUpdate({QStringLiteral("A"), QStringLiteral("Я руководил командой из двадцати человек."),
                                          QStringLiteral("en"), QStringLiteral("ru"), TranscriptTranslationStatus::Translated});
    time.advance(350ms);
    EXPECT_EQ(row(QStringLiteral("A"))->text(), QStringLiteral("I led a team of twenty people."));
    EXPECT_EQ(storedRows("\"externalId\"='A' AND \"displayText\"='Я руководил командой из двадцати человек.' AND "
                         "\"translationStatusRaw\"='translated'"),
              1);
    EXPECT_EQ(row(QStringLiteral("B"))->displayText(), QStringLiteral("We shipped it in March.")) << "untouched";
}

TEST_F(Coordinator, AFailedSaveKeepsTheBatchPendingAndTheNextFlushWritesItOnce)
{
    startInSystemMode();
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("I shipped the billing system.")));
    coordinator->handleSegment(segment(QStringLiteral("B"), QStringLiteral("microphone"), QStringLiteral("How long did it take?")));
    {
        // Another writer holds the file: the save fails after the busy time limit.
        SqliteConnection holder(storePath());
        // BEGIN IMMEDIATE takes SQLite's write lock straight away, so the flush that falls due in
        // the next 350 ms cannot commit.
        holder.exec("BEGIN IMMEDIATE");
        time.advance(350ms);
        // Releases the lock before the next flush. The holder changed nothing, so the empty table
        // below is due to the failed save.
        holder.exec("ROLLBACK");
    }
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(coordinator->pendingTranscriptPersistences().size(), 2) << "nothing is dropped on failure";

    // Arrives while A is still waiting for its first successful write, so both have to come
    // together in one row.
    coordinator->handleTranslationUpdate({QStringLiteral("A"), QStringLiteral("Я запустил биллинг."), QStringLiteral("en"),
                                          QStringLiteral("ru"), TranscriptTranslationStatus::Translated});
    coordinator->handleSegment(segment(QStringLiteral("C"), QStringLiteral("system"), QStringLiteral("About six months."), 2000));
    time.advance(350ms);

    EXPECT_TRUE(coordinator->pendingTranscriptPersistences().isEmpty());
    EXPECT_TRUE(coordinator->pendingTranslationUpdates().isEmpty());
    // A and B from the failed batch plus the new C. Rows left over in the context from the failed
    // try would show up here as extra ones.
    EXPECT_EQ(storedRows(), 3);
    EXPECT_EQ(storedRows("\"externalId\"='A'"), 1) << "written once, not twice";
    EXPECT_EQ(storedRows("\"externalId\"='A' AND \"translationStatusRaw\"='translated'"), 1);

    // Reads everything back from the file, so rows that exist merely in memory cannot satisfy the
    // last check.
    reopen();
    Interview *stored = context().fetch<Interview>().first();
    EXPECT_EQ(stored->segments().size(), 3);
}

TEST_F(Coordinator, NothingIsWrittenWithoutAnInterviewOrStoreAndThenNothingIsLost)
{
    // By hand: no operation takes the record away from a running interview and gives it back.
    setRunningByHand(interview);
    // With no interview set, a segment goes to the live list but does not enter the pending batch.
    coordinator->setCurrentInterview(nullptr);
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("Words before the record.")));
    EXPECT_EQ(coordinator->liveSegments().size(), 1);
    EXPECT_TRUE(coordinator->pendingTranscriptPersistences().isEmpty()) << "shown, but not stored";

    coordinator->setCurrentInterview(interview);
    coordinator->handleSegment(segment(QStringLiteral("B"), QStringLiteral("system"), QStringLiteral("Words after it.")));
    // B was queued while a record was set. Taking the record away before the timer runs out makes
    // the flush find nowhere to write.
    coordinator->setCurrentInterview(nullptr);
    time.advance(350ms);
    EXPECT_EQ(coordinator->pendingTranscriptPersistences().size(), 1) << "kept for a flush that has somewhere to write";
    coordinator->setCurrentInterview(interview);
    // Called directly, so no further 350 ms are needed.
    coordinator->flushPendingTranscriptPersistence();
    // This is B. Segment A was never queued and stays out of the store.
    EXPECT_EQ(storedRows(), 1);
}

TEST_F(Coordinator, ADraftReplacedByItsFinalTextKeepsItsPlaceAndOnlyTheFinalIsStored)
{
    startInSystemMode();
    // The last argument marks a draft: it is shown, but not queued for storing.
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("I led a"), 0, false));
    coordinator->handleSegment(segment(QStringLiteral("B"), QStringLiteral("microphone"), QStringLiteral("Go on."), 500));
    EXPECT_TRUE(coordinator->pendingTranscriptPersistences().contains(QStringLiteral("B")));
    EXPECT_FALSE(coordinator->pendingTranscriptPersistences().contains(QStringLiteral("A")));
    // The final text comes after B, yet it must replace the draft at index 0 instead of being
    // appended.
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("I led a team of twelve.")));

    const QList<LiveSegment> &live = coordinator->liveSegments();
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live.at(0).id, QStringLiteral("A"));
    EXPECT_EQ(live.at(0).text, QStringLiteral("I led a team of twelve."));
    EXPECT_TRUE(live.at(0).isFinal);
    EXPECT_EQ(live.at(0).speakerId, QStringLiteral("candidate"));
    // Read through the model as well, since a view sees its rows and not the list behind them.
    EXPECT_EQ(coordinator->liveSegmentModel()->data(coordinator->liveSegmentModel()->index(0), LiveSegmentListModel::TextRole),
              QStringLiteral("I led a team of twelve."));
    // The key is built from source, role and reason. Draft and final text of A both pass the
    // mapping, hence 2.
    EXPECT_EQ(coordinator->sourceRoleMappingCounts().value(QStringLiteral("system->candidate [remote_source_system]")), 2)
        << "the draft is counted too";
    time.advance(350ms);
    // The final A and B; the draft left no row of its own.
    EXPECT_EQ(storedRows(), 2);
}

namespace {
// One lookup in the fixed table: source id and audio mode in, role, stored id, confidence and
// reason out.
struct MappingCase
{
    const char *speaker;
    AudioMode mode;
    std::optional<SpeakerSemanticRole> role; ///< none: the resolver decides
    const char *resolvedId;
    double confidence;
    const char *reason;
};
// Role names are matched without regard to case or outer blanks, as " Candidate " shows in both
// modes. The ids "system" and "microphone" are mapped in system mode, but left open in microphone
// mode. In rows without a role the last three columns are placeholders that are not compared.
const MappingCase kMappingCases[] = {
    {" Candidate ", AudioMode::Microphone, SpeakerSemanticRole::Candidate, "candidate", 1.0, "semantic_candidate"},
    {" Candidate ", AudioMode::System, SpeakerSemanticRole::Candidate, "candidate", 1.0, "semantic_candidate"},
    {"INTERVIEWER", AudioMode::Microphone, SpeakerSemanticRole::Interviewer, "interviewer", 1.0, "semantic_interviewer"},
    {"system", AudioMode::System, SpeakerSemanticRole::Candidate, "candidate", 0.99, "remote_source_system"},
    {"microphone", AudioMode::System, SpeakerSemanticRole::Interviewer, "interviewer", 0.99, "remote_source_microphone"},
    {"system", AudioMode::Microphone, std::nullopt, "", 0, ""},
    {"microphone", AudioMode::Microphone, std::nullopt, "", 0, ""},
    {"speaker_3", AudioMode::System, std::nullopt, "", 0, ""},
};
} // namespace

TEST(InterviewCoordinatorRoles, TheSourceTableMapsFixedIdsAndLeavesTheRestToTheResolver)
{
    for (const MappingCase &c : kMappingCases) {
        SCOPED_TRACE(c.speaker);
        const auto r = InterviewCoordinator::sourceRoleMapping(QString::fromLatin1(c.speaker), c.mode);
        ASSERT_EQ(r.has_value(), c.role.has_value());
        // No mapping was expected and none came, so there is nothing to dereference.
        if (!r)
            continue;
        EXPECT_EQ(r->role, *c.role);
        EXPECT_EQ(r->speakerId, QString::fromLatin1(c.resolvedId));
        EXPECT_DOUBLE_EQ(r->confidence, c.confidence);
        EXPECT_EQ(r->reason, QString::fromLatin1(c.reason));
    }
}

TEST_F(Coordinator, WithoutAnAudioModeAMicrophoneSegmentGoesToTheResolver)
{
    // By hand: every start runs in a mode.
    setRunningByHand(interview);
    // Undoes the mode set by hand one line earlier. Without a mode the fixed table does not apply
    // to "microphone".
    coordinator->setCurrentAudioMode(std::nullopt);
    coordinator->speakerRoleResolver().configure(QStringLiteral("Olga"), QStringLiteral("Ada"));
    // Both segments carry the same source id, yet the question goes to the interviewer and the
    // account of past work to the candidate. Here the id does not settle the role.
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("microphone"),
                                       QStringLiteral("Could you tell me about your last project?")));
    coordinator->handleSegment(segment(QStringLiteral("B"), QStringLiteral("microphone"),
                                       QStringLiteral("In my last role I built the payment service.")));
    const QList<LiveSegment> &live = coordinator->liveSegments();
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live.at(0).speakerId, QStringLiteral("interviewer"));
    EXPECT_EQ(live.at(1).speakerId, QStringLiteral("candidate"));
    // "remote_source" marks reasons given by the fixed table, so a key containing it would mean
    // that the resolver had been bypassed.
    for (auto it = coordinator->sourceRoleMappingCounts().cbegin(); it != coordinator->sourceRoleMappingCounts().cend(); ++it)
        EXPECT_FALSE(it.key().contains(QLatin1String("remote_source"))) << qPrintable(it.key());
    // The queued copy holds the resolved role, not the raw "microphone", so that is what a flush
    // would store.
    EXPECT_EQ(coordinator->pendingTranscriptPersistences().value(QStringLiteral("A")).speakerId, QStringLiteral("interviewer"));
}

TEST_F(Coordinator, TheMappingSummaryListsTheMostFrequentFirstThenByKey)
{
    EXPECT_EQ(coordinator->sourceRoleMappingSummary(QStringLiteral("stopInterview")),
              QStringLiteral("InterviewCoordinator.stopInterview sourceRoleMappings=none"));
    // "b" is recorded before "a" and both reach 3, so listing a first proves that ties go by key
    // and not by order of arrival.
    for (int i = 0; i < 3; ++i) {
        coordinator->recordSourceRoleMapping(QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("r"));
        coordinator->recordSourceRoleMapping(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("r"));
    }
    // Recorded last but most often, so "c" has to move to the front.
    for (int i = 0; i < 5; ++i)
        coordinator->recordSourceRoleMapping(QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("r"));
    EXPECT_EQ(coordinator->sourceRoleMappingSummary(QStringLiteral("stopInterview")),
              QStringLiteral("InterviewCoordinator.stopInterview sourceRoleMappings=c->x [r]=5, a->x [r]=3, b->x [r]=3"));
}

TEST_F(Coordinator, TheDegradedNoticeIsShownOncePerInterview)
{
    TestSupport::LogCapture log;
    // Not started: the test calls the callbacks itself, as a running pipeline would.
    LiveInsightPipeline pipeline(time, time);
    coordinator->wirePipelineCallbacks(&pipeline);
    pipeline.onDegraded(QStringLiteral("No AI insight provider is configured."));
    pipeline.onDegraded(QStringLiteral("Follow-up generation unavailable"));
    // The callbacks' effects are read after the event loop has run whatever they queued.
    QCoreApplication::processEvents();

    ASSERT_EQ(coordinator->insights().size(), 1);
    const AIInsight &notice = coordinator->insights().first();
    EXPECT_EQ(notice.type, InsightType::Flag);
    EXPECT_EQ(notice.urgency, InsightUrgency::Medium);
    EXPECT_EQ(notice.title, QStringLiteral("AI insights temporarily unavailable"));
    // The text is that of the first report. The second one neither adds a notice nor changes this
    // one.
    EXPECT_EQ(notice.body, QStringLiteral("No AI insight provider is configured."));
    EXPECT_EQ(notice.timestamp, time.now());
    EXPECT_TRUE(coordinator->didShowInsightServiceFallback());
    EXPECT_EQ(log.lines().filter(QStringLiteral("AI insights temporarily unavailable")).size(), 1);

    // Insights are listed as delivered, duplicates included.
    AIInsight live;
    live.type = InsightType::FollowUp;
    live.title = QStringLiteral("Ask about the team size");
    pipeline.onInsight(live);
    pipeline.onInsight(live);
    QCoreApplication::processEvents();
    // The notice plus the same insight twice.
    EXPECT_EQ(coordinator->insights().size(), 3);

    // Clears the list and also the mark that the notice was shown. If the mark stayed, the next
    // interview would get no notice.
    coordinator->resetSessionState(); // what a new start does
    EXPECT_TRUE(coordinator->insights().isEmpty());
    pipeline.onDegraded(QStringLiteral("Claim insight generation unavailable"));
    QCoreApplication::processEvents();
    ASSERT_EQ(coordinator->insights().size(), 1);
    EXPECT_EQ(coordinator->insights().first().body, QStringLiteral("Claim insight generation unavailable"));
    // The capture spans both sessions: one line from each.
    EXPECT_EQ(log.lines().filter(QStringLiteral("AI insights temporarily unavailable")).size(), 2);
}

TEST_F(Coordinator, PropertiesNotifyOnlyOnChange)
{
    // This local object hides the fixture's member of the same name. The interview therefore has
    // to be stopped at the end of the test, while the object still exists, and not in TearDown.
    LiveTest::RunningInterview sessions;
    // The spies are set up before the start, so that the change to active is counted.
    QSignalSpy active(coordinator.get(), &InterviewCoordinator::isActiveChanged);
    QSignalSpy muted(coordinator.get(), &InterviewCoordinator::isMicMutedChanged);
    QSignalSpy translated(coordinator.get(), &InterviewCoordinator::liveTranslatedSegmentsChanged);
    LiveTest::RunningInterview::start(*coordinator, interview, context());
    // The refused start must leave the running interview alone; the single active signal below
    // confirms it.
    EXPECT_THROW(TestSupport::awaitTask(coordinator->startScheduledInterview(interview, nullptr, AudioMode::Microphone, &context())),
                 InterviewStartError)
        << "a second start is refused and changes nothing";
    coordinator->muteMicrophone(true);
    coordinator->muteMicrophone(true);
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("Same words.")));
    // The text equals the one already shown for A, so this update must not signal. The one signal
    // counted below was there before it.
    coordinator->handleTranslationUpdate({QStringLiteral("A"), QStringLiteral("Same words."), std::nullopt,
                                          QStringLiteral("en"), TranscriptTranslationStatus::None});
    // Counted before the stop, which ends the active state and would signal again.
    EXPECT_EQ(active.size(), 1);
    EXPECT_EQ(muted.size(), 1);
    EXPECT_EQ(translated.size(), 1) << "an equal display text changes nothing";
    LiveTest::RunningInterview::stop(*coordinator, &time);
}

TEST(InterviewCoordinatorLanguage, TheTranscriptShowsTranslationsForARussianInterface)
{
    TestSupport::ScopedConfiguration config;
    // "RU" and "ru" must give the same mode, so the case of the code does not matter. The German
    // case shows that translations are not simply shown for any language but English.
    for (const auto &[code, mode] : {std::pair{"RU", InterviewCoordinator::TranscriptDisplayMode::Translated},
                                     std::pair{"ru", InterviewCoordinator::TranscriptDisplayMode::Translated},
                                     std::pair{"en", InterviewCoordinator::TranscriptDisplayMode::Original},
                                     std::pair{"de", InterviewCoordinator::TranscriptDisplayMode::Original}}) {
        // Lives for one turn of the loop, so each code is set on its own.
        LiveTest::ScopedLanguage language{QString::fromLatin1(code)};
        EXPECT_EQ(InterviewCoordinator::displayModeForInterfaceLanguage(), mode) << code;
    }
}

TEST(InterviewCoordinatorLanguage, AFlaggedMomentIsTitledInTheInterfaceLanguage)
{
    TestSupport::ScopedConfiguration config;
    const struct
    {
        const char *code, *title, *emptyNoteBody;
    } cases[] = {{"ru", "Отмеченный момент", "Отмечено вручную в этот момент"},
                 {"en", "Flagged Moment", "Manually flagged at this point"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        LiveTest::ScopedLanguage language{QString::fromLatin1(c.code)};
        // Default settings and no interview: flagging a moment needs neither a store nor a running
        // session.
        InterviewCoordinator coordinator;
        // An empty note gets the standard sentence in the interface language as its body.
        coordinator.flagCurrentMoment(QString());
        coordinator.flagCurrentMoment(QStringLiteral("Hesitated"));
        ASSERT_EQ(coordinator.insights().size(), 2);
        EXPECT_EQ(coordinator.insights().at(0).title, QString::fromUtf8(c.title));
        EXPECT_EQ(coordinator.insights().at(0).body, QString::fromUtf8(c.emptyNoteBody));
        EXPECT_EQ(coordinator.insights().at(1).body, QStringLiteral("Hesitated")) << "a note is kept as typed";
    }
}

TEST(InterviewCoordinatorEnums, RawValuesMatchExactlyAndTabsHaveTitles)
{
    // Raw values are matched with their exact case. Unknown and empty text gives no value instead
    // of a default, so callers have to handle the empty optional.
    EXPECT_EQ(InterviewCoordinator::audioModeFromRawValue(QStringLiteral("microphone")), AudioMode::Microphone);
    EXPECT_EQ(InterviewCoordinator::audioModeFromRawValue(QStringLiteral("system")), AudioMode::System);
    EXPECT_EQ(InterviewCoordinator::audioModeFromRawValue(QStringLiteral("Microphone")), std::nullopt);
    EXPECT_EQ(InterviewCoordinator::detailTabFromRawValue(QStringLiteral("debrief")), InterviewCoordinator::DetailTab::Debrief);
    EXPECT_EQ(InterviewCoordinator::detailTabFromRawValue(QStringLiteral("Debrief")), std::nullopt);
    EXPECT_EQ(InterviewCoordinator::transcriptDisplayModeFromRawValue(QStringLiteral("translated")),
              InterviewCoordinator::TranscriptDisplayMode::Translated);
    EXPECT_EQ(InterviewCoordinator::transcriptDisplayModeFromRawValue(QStringLiteral("")), std::nullopt);
    TestSupport::ScopedConfiguration config;
    LiveTest::ScopedLanguage language{QStringLiteral("en")};
    // The title is display text and can differ from the raw value: "debrief" is shown as "Ask". Do
    // not derive one from the other.
    EXPECT_EQ(InterviewCoordinator::detailTabTitle(InterviewCoordinator::DetailTab::Debrief), QStringLiteral("Ask"));
    EXPECT_EQ(InterviewCoordinator::detailTabTitle(InterviewCoordinator::DetailTab::Transcript), QStringLiteral("Transcript"));
}

TEST_F(Coordinator, AFlushThatCannotReadTheStoredRowsWritesNothingAndLaterUpdatesTheRowInPlace)
{
    // By hand: the store is opened again under the running interview, which goes on with its
    // record read anew; no start holds that.
    setRunningByHand(interview);
    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("First take.")));
    time.advance(350ms);
    ASSERT_EQ(storedRows(), 1);
    // After a restart the interview's rows are read on first use.
    const QString id = interview->syncID().value();
    // Closes the context that owned the interview, so the record is found again through the copied
    // sync id.
    reopen();
    // The setting belonged to the old context and has to be made again on the new one.
    context().setAutosaveEnabled(false);
    // Gives null when nothing matches, which the assertion below catches.
    interview = context().fetch<Interview>({.predicate = [id](const Interview &i) { return i.syncID() == id; }}).value(0);
    ASSERT_NE(interview, nullptr);
    // The coordinator still points at the old context. It gets the new one first, then the record
    // read from it.
    coordinator->configure(&context());
    coordinator->setCurrentInterview(interview);

    coordinator->handleSegment(segment(QStringLiteral("A"), QStringLiteral("system"), QStringLiteral("Second take.")));
    {
        // The transcript table is out of reach (moved aside by another program): neither
        // the read nor the save can happen.
        SqliteConnection other(storePath());
        // With the table renamed, statements that name it fail. If the flush took the failed read
        // for an empty interview, it would later insert a second row for A.
        other.exec("ALTER TABLE \"TranscriptSegment\" RENAME TO \"TranscriptSegmentAside\"");
        time.advance(350ms);
        // Puts the table back before the checks, which read it under its usual name.
        other.exec("ALTER TABLE \"TranscriptSegmentAside\" RENAME TO \"TranscriptSegment\"");
    }
    // The second take is still waiting, as the flush could neither look for its row nor write it.
    EXPECT_EQ(coordinator->pendingTranscriptPersistences().size(), 1);
    coordinator->flushPendingTranscriptPersistence();
    EXPECT_TRUE(coordinator->pendingTranscriptPersistences().isEmpty());
    EXPECT_EQ(storedRows(), 1) << "the stored row was updated, not doubled";
    EXPECT_EQ(storedRows("\"text\"='Second take.'"), 1);
}

TEST_F(Coordinator, SpeakerLabelsNameBothSidesAndTellEqualNamesApart)
{
    // The blanks around the name are there to be trimmed in the label.
    auto *olga = context().insert(new User({.tokenIdentifier = QStringLiteral("user|olga"),
                                            .email = QStringLiteral("olga.k@example.org"),
                                            .name = QStringLiteral(" Olga "),
                                            .createdAt = time.now()}));
    // Has no name, so the label falls back to the part of the address before the @ sign.
    auto *nameless = context().insert(new User({.tokenIdentifier = QStringLiteral("user|anon"),
                                                .email = QStringLiteral("p.smith@example.org"),
                                                .createdAt = time.now()}));
    // A user and a candidate name, the labels expected for the two sides, and whether the names
    // count as equal.
    struct Case
    {
        User *user;
        std::optional<QString> candidate;
        const char *microphone;
        const char *system;
        bool collision;
    };
    // "Olga" and "OLGA" are equal apart from case, so both labels get their role added while
    // keeping their own spelling. With no user at all the microphone side is called "Interviewer".
    const Case cases[] = {
        {olga, QStringLiteral(" Ada "), "Olga", "Ada", false},
        {olga, QStringLiteral("OLGA"), "Olga (Interviewer)", "OLGA (Candidate)", true},
        {nameless, QStringLiteral("Ada"), "p.smith", "Ada", false},
        {nullptr, QStringLiteral("Ada"), "Interviewer", "Ada", false},
    };
    // Each interview is started for real, its candidate linked while it runs, and stopped.
    sessions = std::make_unique<LiveTest::RunningInterview>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.microphone);
        Interview *i = newInterview(QStringLiteral("Unknown"));
        LiveTest::RunningInterview::start(*coordinator, i, context());
        coordinator->updateSpeakerIdentity(c.user, c.candidate);
        EXPECT_EQ(i->speakerNameMicrophone(), QString::fromUtf8(c.microphone));
        EXPECT_EQ(i->speakerNameSystem(), QString::fromUtf8(c.system));
        EXPECT_EQ(i->speakerNameUnknown(), QStringLiteral("Unknown speaker"));
        // The record keeps the trimmed name as typed, without the role added to the label. Every
        // case has a candidate, so the optional can be dereferenced.
        EXPECT_EQ(i->candidateName(), c.candidate->trimmed());
        EXPECT_EQ(coordinator->speakerRoleResolver().namesCollision(), c.collision);
        // A start is refused while another interview runs, so each one has to end before the next
        // turn.
        LiveTest::RunningInterview::stop(*coordinator, &time);
    }
    // Without any name, the candidate label stands in.
    Interview *unnamed = newInterview(QStringLiteral("Unknown"));
    unnamed->setCandidateName(std::nullopt);
    LiveTest::RunningInterview::start(*coordinator, unnamed, context());
    // A name of blanks counts as none. This interview is left running, and TearDown stops it.
    coordinator->updateSpeakerIdentity(olga, QStringLiteral("   "));
    EXPECT_EQ(unnamed->speakerNameSystem(), QStringLiteral("Candidate"));
}

TEST_F(Coordinator, FinishStoresTheSessionsInsightsOverStoredOnesThatCannotBeReadAfterCopyingThemAside)
{
    // JSON that breaks off in the middle of an object, so it cannot be read as a list of insights.
    const QByteArray unreadable = QByteArrayLiteral("[{\"type\":\"followUp\",\"title\":");
    AIInsight flag;
    flag.id = QUuid::createUuid();
    flag.type = InsightType::Flag;
    flag.title = QStringLiteral("Flagged Moment");
    flag.body = QStringLiteral("Hesitated on the dates");
    flag.timestamp = time.now();
    flag.urgency = InsightUrgency::Low;
    // Copies are put beside the store of the application's data folder, so the path comes from
    // StoreLocation and not from the fixture's own file.
    const QString asideFolder = QFileInfo(StoreLocation::storePath()).absolutePath();
    // The sync id ties a copy to its interview. The end of the name varies, hence the wildcard.
    const QString asideName = QStringLiteral("VELQ.store.insights-") + interview->syncID().value() + QStringLiteral(".unreadable-*");

    interview->setInsightsData(unreadable);
    coordinator->finishInterview({flag}, interview);
    ASSERT_EQ(interview->insights().size(), 1);
    EXPECT_EQ(interview->insights().first().body, QStringLiteral("Hesitated on the dates"));
    EXPECT_EQ(interview->status(), InterviewStatus::Completed);
    const QFileInfoList aside = QDir(asideFolder).entryInfoList({asideName}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile copy(aside.first().filePath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), unreadable) << "nothing that was stored is lost";
    // The mask picks out the read and write rights of group and others. The expected empty set
    // means that neither may open the copy.
    EXPECT_EQ(copy.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // After reopening, the insight is read from the file, which shows that the finish saved it.
    reopen();
    ASSERT_EQ(context().fetch<Interview>().first()->insights().size(), 1);
    // The copy lies outside the fixture's store, so the test removes it; it would otherwise stay
    // in the data folder.
    QFile::remove(aside.first().filePath());
}

TEST_F(Coordinator, FinishKeepsStoredInsightsThatCannotBeReadWhenNoCopyCanBeMade)
{
    const QByteArray unreadable = QByteArrayLiteral("{not insights");
    // The data folder cannot be made: a file stands where it would be.
    QTemporaryDir dir;
    // A path below an ordinary file cannot be created, so pointing the data folder here makes the
    // copying fail.
    QFile blocker(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The variable holds for the whole process, so it is put back right after the finish and
    // before the checks.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker.fileName()));
    TestSupport::LogCapture log;
    interview->setInsightsData(unreadable);
    coordinator->finishInterview({}, interview);
    qputenv("XDG_DATA_HOME", saved);
    // The old bytes must stay exactly as they were: without a copy, writing the session's empty
    // list over them would lose them for good.
    EXPECT_EQ(interview->insightsData(), unreadable);
    EXPECT_EQ(interview->status(), InterviewStatus::Completed) << "the rest of the finish goes on";
    // The failure is reported once in the log, which is why the capture is set up before the
    // finish.
    EXPECT_EQ(log.lines().filter(QStringLiteral("insights of this interview were not stored")).size(), 1);
}
