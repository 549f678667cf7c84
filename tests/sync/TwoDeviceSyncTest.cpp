// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeConvexBackend.h"
#include "ScopedConfiguration.h"
#include "SyncDevice.h"
#include "model/SqliteConnection.h"
#include "sync/CloudSyncService.h"
#include "sync/SnapshotApply.h"
#include "sync/SnapshotCodec.h"
#include "sync/SnapshotExport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace TwoDeviceSyncTestFile {

using namespace std::chrono_literals;
using TestSupport::awaitTask;

namespace {

// Runs two simulated installations against one fake backend and checks both the texts that pull,
// push and bootstrap return and what ends up in each store. The main path seeds the laptop and
// bootstraps it to fill the cloud, lets the desktop receive that, then changes one side and syncs
// again. Each device has its own file, ledger and clock, and a test has to advance the clocks
// itself. Other tests call applySnapshot directly, script the backend's replies or make SQLite
// refuse reads and writes to reach the failure paths.
const QString kToken = QStringLiteral("token-ada");

/// Two installations of one account sharing the fake backend.
class TwoDeviceSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server must listen before its address can be configured. Both devices are members
        // and so exist already, which means their sync objects are built before CONVEX_URL is set.
        ASSERT_TRUE(server.listen());
        config.set("CONVEX_URL", server.baseUrl().toString());
        backend.addAccount(kToken, QStringLiteral("ada"));
    }

    // The user is looked up on each call, so the helpers still work after a relaunch has replaced
    // the records. They wait for the task to end and need a user with the default token,
    // user_01FAKE. kToken is what the backend knows the account by, not the token in the user
    // record.
    static QString pull(SyncDevice &d) { return awaitTask(d.sync->pull(QPointer<User>(d.user()), kToken)).text; }
    static QString push(SyncDevice &d) { return awaitTask(d.sync->push(QPointer<User>(d.user()), kToken)).text; }
    // The pair holds the pull's text first and the push's second.
    static std::pair<QString, QString> bootstrap(SyncDevice &d)
    {
        return awaitTask(d.sync->bootstrap(QPointer<User>(d.user()), kToken));
    }
    // Sorted, because the tests do not rely on the order in which fetch() returns records; a
    // duplicate would show up twice.
    static QStringList names(const QList<Candidate *> &candidates)
    {
        QStringList out;
        for (const Candidate *c : candidates)
            out.append(c->name());
        out.sort();
        return out;
    }

    TestSupport::ScopedConfiguration config;
    FakeHttpServer server;
    FakeConvexBackend backend{&server};
    // Both devices are declared after the backend and server, so they shut down while those still
    // exist.
    SyncDevice laptop;
    // Starts half an hour after the laptop's 09:00, so what a sign-in creates here is newer than
    // the laptop's records.
    SyncDevice desktop{QDateTime(QDate(2026, 1, 5), QTime(9, 30), Qt::UTC)};
};

} // namespace

TEST_F(TwoDeviceSyncTest, AFreshDeviceReceivesTheWorkspaceAndTheFirstLosesNothing)
{
    User *ada = laptop.signInFresh();
    seedWorkspace(laptop.context(), ada);
    // With no snapshot in the cloud the pull has nothing to apply, and the bootstrap goes on to
    // push.
    EXPECT_EQ(bootstrap(laptop), std::make_pair(QStringLiteral("No cloud snapshot found yet."),
                                                QStringLiteral("Pushed cloud snapshot successfully.")));
    const WorkspaceSyncSnapshot before = CloudSyncService::buildSnapshot(laptop.user(), laptop.time);

    // The desktop signs in later: its own user, default organization and membership are newer
    // than anything in the cloud, yet the cloud's workspace wins.
    desktop.signInFresh();
    // Three organizations are the default one, First and Second; the interview without an
    // organization was not exported, which leaves one.
    EXPECT_EQ(bootstrap(desktop),
              std::make_pair(QStringLiteral("Pulled cloud updates (3 orgs, 2 candidates, 1 interviews)."),
                             QStringLiteral("Cloud workspace is already up to date.")));
    EXPECT_EQ(backend.callCount(QStringLiteral("workspaceSync:upsertSnapshot")), 1) << "the desktop pushed nothing";
    EXPECT_EQ(names(desktop.context().fetch<Candidate>()), (QStringList{"Alan Turing", "Grace Hopper"}));
    EXPECT_EQ(desktop.context().fetch<Organization>().size(), 3) << "the desktop's own default organization is gone";
    EXPECT_EQ(desktop.context().fetch<TranscriptSegment>().size(), 2);

    // The laptop's next launch: nothing is lost.
    laptop.relaunch();
    laptop.time.advance(1h);
    EXPECT_EQ(bootstrap(laptop), std::make_pair(QStringLiteral("Local workspace is already up to date."),
                                                QStringLiteral("Cloud workspace is already up to date.")));
    const WorkspaceSyncSnapshot after = CloudSyncService::buildSnapshot(laptop.user(), laptop.time);
    // The lists are compared one by one, since exportedAt follows the clock and so differs between
    // the two snapshots.
    EXPECT_EQ(after.organizations, before.organizations);
    EXPECT_EQ(after.candidates, before.candidates);
    EXPECT_EQ(after.interviews, before.interviews);
    EXPECT_EQ(laptop.context().fetch<Interview>().size(), 2) << "the interview in no organization stays local";
}

TEST_F(TwoDeviceSyncTest, ADeletionOnOneDeviceReachesTheOther)
{
    seedWorkspace(laptop.context(), laptop.signInFresh());
    bootstrap(laptop);
    desktop.signInFresh();
    bootstrap(desktop);

    desktop.time.advance(10min);
    Candidate *alan = nullptr;
    for (Candidate *c : desktop.context().fetch<Candidate>())
        alan = c->name() == QLatin1String("Alan Turing") ? c : alan;
    ASSERT_NE(alan, nullptr);
    desktop.context().deleteRecord(alan);
    desktop.context().save();
    // The pull half runs first and must not bring Alan back from the cloud; the push half then
    // uploads a snapshot without him.
    EXPECT_EQ(bootstrap(desktop).second, QStringLiteral("Pushed cloud snapshot successfully."));

    laptop.time.advance(1h);
    // The laptop still has Alan, and the snapshot's lack of him has to be read as a deletion: two
    // candidates become one.
    EXPECT_EQ(pull(laptop), QStringLiteral("Pulled cloud updates (3 orgs, 1 candidates, 1 interviews)."));
    EXPECT_EQ(names(laptop.context().fetch<Candidate>()), QStringList{"Grace Hopper"});
    laptop.relaunch();
    EXPECT_EQ(names(laptop.context().fetch<Candidate>()), QStringList{"Grace Hopper"}) << "and it was saved";
}

/// An edit on one device meets a pull of the other's newer push; saved by autosave before
/// the pull comes (true) or not yet (false).
class EditBeforeAPullTest : public TwoDeviceSyncTest, public ::testing::WithParamInterface<bool>
{
};

INSTANTIATE_TEST_SUITE_P(SavedOrNot, EditBeforeAPullTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Saved" : "NotYetSaved"; });

TEST_P(EditBeforeAPullTest, AnEditedTranscriptSegmentSurvivesThePullAndIsPushed)
{
    seedWorkspace(laptop.context(), laptop.signInFresh());
    bootstrap(laptop);
    desktop.signInFresh();
    bootstrap(desktop);

    // The laptop changes something else and pushes; the desktop edits a segment meanwhile.
    laptop.time.advance(5min);
    laptop.user()->setCompanyName(QStringLiteral("Analytical Engines"));
    // Sets the date that makes the laptop's snapshot newer than the one the desktop last received,
    // 09:05 against 09:00.
    laptop.user()->setUpdatedAt(laptop.time.now());
    laptop.context().save();
    EXPECT_EQ(push(laptop), QStringLiteral("Pushed cloud snapshot successfully."));

    desktop.time.advance(40min); // later than the laptop's change
    TranscriptSegment *hello = nullptr;
    for (TranscriptSegment *s : desktop.context().fetch<TranscriptSegment>())
        hello = s->text() == QLatin1String("Hello") ? s : hello;
    ASSERT_NE(hello, nullptr);
    // The edit sets no date, and latestLocalChangeMs() leaves segments out anyway, so the sync has
    // to notice it by other means.
    hello->setDisplayText(QStringLiteral("Hello there"));
    hello->setIsEdited(true);
    if (GetParam())
        desktop.context().save();

    // The cloud now holds the laptop's push, yet applying it would overwrite the unpushed segment,
    // so the pull must leave the local workspace as it is.
    EXPECT_EQ(pull(desktop), QStringLiteral("Local workspace is already up to date."));
    EXPECT_FALSE(desktop.context().hasChanges()) << "the pull saved the edit first";
    bool kept = false;
    for (TranscriptSegment *s : desktop.context().fetch<TranscriptSegment>())
        kept = kept || s->displayText() == QLatin1String("Hello there");
    EXPECT_TRUE(kept);
    // The desktop's workspace must replace the laptop's later push in the cloud instead of being
    // skipped as outdated.
    EXPECT_EQ(push(desktop), QStringLiteral("Pushed cloud snapshot successfully."));
    laptop.time.advance(1h);
    EXPECT_EQ(pull(laptop), QStringLiteral("Pulled cloud updates (3 orgs, 2 candidates, 1 interviews)."));
    kept = false;
    for (TranscriptSegment *s : laptop.context().fetch<TranscriptSegment>())
        kept = kept || s->displayText() == QLatin1String("Hello there");
    EXPECT_TRUE(kept) << "and reaches the other device";
}

TEST_F(TwoDeviceSyncTest, ASnapshotOfAnotherAccountOrANewerFormatTouchesNothing)
{
    seedWorkspace(laptop.context(), laptop.signInFresh());
    WorkspaceSyncSnapshot foreign = CloudSyncService::buildSnapshot(laptop.user(), laptop.time);
    // The export may have assigned identifiers; saving them now lets the later hasChanges() check
    // speak for applySnapshot alone.
    laptop.context().save();
    foreign.tokenIdentifier = QStringLiteral("USER_01FAKE"); // differs only in letter case
    // An empty list makes a wrongful apply visible: the three local organizations would be pruned.
    foreign.organizations.clear();
    const qint64 counter = laptop.ledger->changeCounter();
    try {
        CloudSyncService::applySnapshot(foreign, laptop.user(), laptop.context());
        ADD_FAILURE() << "applied another account's snapshot";
    } catch (const CloudSyncError &e) {
        EXPECT_EQ(e.errorDescription(), QStringLiteral("Cloud snapshot belongs to a different account."));
    }
    EXPECT_FALSE(laptop.context().hasChanges());
    EXPECT_EQ(laptop.context().fetch<Organization>().size(), 3);
    EXPECT_EQ(laptop.ledger->changeCounter(), counter);

    // Through the backend: the pull says so, and the push of the bootstrap does not follow.
    desktop.signInFresh(QStringLiteral("user_02OTHER"));
    // The desktop's user has another token, but kToken leads to the same cloud account, so it is
    // handed the foreign snapshot.
    QJsonObject envelope{{"payloadJson", QString::fromUtf8(SnapshotCodec::encode(foreign))},
                         {"schemaVersion", 2}, {"clientUpdatedAtMs", 1}, {"serverUpdatedAtMs", 2}, {"deviceId", "X"}};
    backend.setStoredEnvelope(QStringLiteral("ada"), envelope);
    const auto texts = awaitTask(desktop.sync->bootstrap(QPointer<User>(desktop.user(QStringLiteral("user_02OTHER"))), kToken));
    EXPECT_EQ(texts.first, QStringLiteral("Cloud pull failed: Cloud snapshot belongs to a different account."));
    EXPECT_EQ(texts.second, QString()) << "no push after a failed pull";
    EXPECT_EQ(backend.callCount(QStringLiteral("workspaceSync:upsertSnapshot")), 0);

    envelope.insert(QStringLiteral("schemaVersion"), 3);
    backend.setStoredEnvelope(QStringLiteral("ada"), envelope);
    // The payload is still the foreign one, so this text also shows that the format version is
    // checked before the account.
    EXPECT_TRUE(pull(laptop).startsWith(QStringLiteral("Cloud pull failed: Cloud snapshot was saved by a newer version")));
    EXPECT_EQ(laptop.context().fetch<Organization>().size(), 3);
}

TEST_F(TwoDeviceSyncTest, AFailedSaveDuringApplyLeavesStoreAndContextAsTheyWere)
{
    seedWorkspace(laptop.context(), laptop.signInFresh());
    bootstrap(laptop);
    desktop.signInFresh();
    desktop.user()->setCompanyName(QStringLiteral("Desktop's own"));
    desktop.context().save();
    const WorkspaceSyncSnapshot desktopBefore = CloudSyncService::buildSnapshot(desktop.user(), desktop.time);
    // Saves the identifiers the export assigned, so that snapshots built later, also after the
    // relaunch, can equal this one.
    desktop.context().save();
    const int organizationsBefore = static_cast<int>(desktop.context().fetch<Organization>().size());

    // The file refuses new transcript rows: the apply's save fails half-way through its writes.
    desktop.container->connection().exec(
        "CREATE TRIGGER refuse_segments BEFORE INSERT ON \"TranscriptSegment\" BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    // The cloud snapshot carries two segments, so inserting the first of them aborts the save.
    const QString text = pull(desktop);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cloud pull failed: "))) << text.toStdString();
    EXPECT_FALSE(desktop.context().hasChanges()) << "nothing half-applied is left to be autosaved";
    EXPECT_EQ(desktop.context().fetch<Candidate>().size(), 0);
    EXPECT_EQ(desktop.context().fetch<Organization>().size(), organizationsBefore);
    EXPECT_EQ(desktop.user()->companyName(), QStringLiteral("Desktop's own"));
    // No base may be recorded for a snapshot that was not applied, or later syncs would start from
    // a state the store never had.
    EXPECT_FALSE(desktop.ledger->base(QStringLiteral("user_01FAKE")).has_value());
    const WorkspaceSyncSnapshot inMemory = CloudSyncService::buildSnapshot(desktop.user(), desktop.time);
    EXPECT_EQ(inMemory.organizations, desktopBefore.organizations);
    EXPECT_EQ(inMemory.teamMembers, desktopBefore.teamMembers);

    desktop.container->connection().exec("DROP TRIGGER refuse_segments");
    desktop.relaunch();
    const WorkspaceSyncSnapshot onDisk = CloudSyncService::buildSnapshot(desktop.user(), desktop.time);
    EXPECT_EQ(onDisk.organizations, desktopBefore.organizations);
    EXPECT_EQ(onDisk.user, desktopBefore.user);
    EXPECT_EQ(desktop.context().fetch<Candidate>().size(), 0);

    // Once the disk is well again the same pull succeeds.
    EXPECT_EQ(pull(desktop), QStringLiteral("Pulled cloud updates (3 orgs, 2 candidates, 1 interviews)."));
}

TEST_F(TwoDeviceSyncTest, ConsentLogsAreReplacedNotDoubled)
{
    User *ada = laptop.signInFresh();
    seedWorkspace(laptop.context(), ada);
    const WorkspaceSyncSnapshot snapshot = CloudSyncService::buildSnapshot(ada, laptop.time);
    laptop.context().save();
    // Applying the same snapshot twice must leave two logs; adding them each time would make 2 + 2
    // + 2 = 6.
    CloudSyncService::applySnapshot(snapshot, ada, laptop.context());
    CloudSyncService::applySnapshot(snapshot, ada, laptop.context());
    EXPECT_EQ(laptop.context().fetch<ConsentLog>().size(), 2);
    laptop.relaunch();
    EXPECT_EQ(laptop.context().fetch<ConsentLog>().size(), 2);
}

TEST_F(TwoDeviceSyncTest, DuplicateIdentifiersAreMatchedOnceAndKept)
{
    User *ada = laptop.signInFresh();
    SeededWorkspace w = seedWorkspace(laptop.context(), ada);
    // Built before the twin exists, so the snapshot names JP-1 once.
    WorkspaceSyncSnapshot snapshot = CloudSyncService::buildSnapshot(ada, laptop.time);
    laptop.context().save();

    // Locally, a second posting with the same identifier; in the snapshot, one candidate twice.
    auto *twin = laptop.context().insert(new JobPosting(JobPosting::Fields{QStringLiteral("JP-1"), ada,
                                                                           QStringLiteral("Twin"), std::nullopt,
                                                                           QString(), {}, {}, true, at(9)}));
    twin->setOrganization(w.first); // met after the original in the organization's list
    // Candidates are exported by addedAt, Alan at minute 10 and Grace at 20, so index 1 is Grace.
    CandidateSyncRecord again = snapshot.candidates.at(1);
    again.name = QStringLiteral("Grace B. Hopper");
    again.timelineEvents = {CandidateTimelineEventSyncRecord{QStringLiteral("futureKind"), QStringLiteral("From a newer app"),
                                                             std::nullopt, std::nullopt, SnapshotDate{1.0}}};
    // The list now reads Alan, Grace, Grace B. Hopper, the last two with one identifier; the last
    // one applied decides the name and events.
    snapshot.candidates.append(again);
    laptop.context().save();

    CloudSyncService::applySnapshot(snapshot, ada, laptop.context());
    EXPECT_FALSE(twin->isDeleted()) << "an unmatched duplicate survives pruning";
    EXPECT_EQ(twin->title(), QStringLiteral("Twin")) << "and is left unchanged";
    EXPECT_EQ(w.posting->title(), QStringLiteral("Staff Engineer"));
    QList<Candidate *> graces;
    for (Candidate *c : laptop.context().fetch<Candidate>()) {
        if (c->syncID() == QStringLiteral("C-GRACE"))
            graces.append(c);
    }
    ASSERT_EQ(graces.size(), 1) << "the later duplicate updates the same record";
    EXPECT_EQ(graces.first()->name(), QStringLiteral("Grace B. Hopper"));
    ASSERT_EQ(graces.first()->timelineEvents().size(), 1);
    EXPECT_EQ(graces.first()->timelineEvents().first()->kindRaw(), QStringLiteral("futureKind"))
        << "a kind this version does not know is kept for the way back";
}

TEST_F(TwoDeviceSyncTest, PushTextsSayWhatTheBackendDecided)
{
    seedWorkspace(laptop.context(), laptop.signInFresh());
    // Builds the reply of an upsert the backend turned down. An undefined reason leaves the field
    // out, which tests a missing reason apart from an empty one.
    const auto skipped = [](const QJsonValue &reason) {
        QJsonObject result{{"applied", false}, {"serverUpdatedAtMs", 5}, {"clientUpdatedAtMs", 4}};
        if (!reason.isUndefined())
            result.insert(QStringLiteral("conflictReason"), reason);
        return FakeReply::json(QJsonObject{{"status", "success"}, {"value", result}});
    };
    const FakeReply nothingStored = FakeReply::json(QJsonObject{{"status", "success"}, {"value", QJsonValue::Null}});

    // A push makes two requests, first asking for the stored snapshot and then upserting. Scripted
    // replies are used up in order, so each of the next three pushes needs such a pair.
    backend.scriptReply(nothingStored);
    backend.scriptReply(skipped(QStringLiteral("a newer snapshot exists")));
    EXPECT_EQ(push(laptop), QStringLiteral("Push skipped: a newer snapshot exists"));
    backend.scriptReply(nothingStored);
    backend.scriptReply(skipped(QString()));
    EXPECT_EQ(push(laptop), QStringLiteral("Push skipped: newer cloud data already exists."));
    backend.scriptReply(nothingStored);
    backend.scriptReply(skipped(QJsonValue(QJsonValue::Undefined)));
    EXPECT_EQ(push(laptop), QStringLiteral("Push skipped: newer cloud data already exists."));
    EXPECT_FALSE(laptop.ledger->base(QStringLiteral("user_01FAKE")).has_value()) << "nothing was stored";

    // One reply is enough here: the 401 answers the first request and ends the push. Nothing is
    // scripted after it, so the following pushes get the fake backend's regular answers.
    backend.scriptReply(FakeReply::text("{\"code\":\"Unauthenticated\"}", 401, "application/json"));
    EXPECT_EQ(push(laptop), QStringLiteral("Cloud push failed: Cloud sync request failed: {\"code\":\"Unauthenticated\"}"));
    EXPECT_EQ(push(laptop), QStringLiteral("Pushed cloud snapshot successfully."));
    EXPECT_EQ(push(laptop), QStringLiteral("Cloud workspace is already up to date."));
}

TEST_F(TwoDeviceSyncTest, StoreErrorsOfTheLedgerAreFailureTexts)
{
    seedWorkspace(laptop.context(), laptop.signInFresh());
    bootstrap(laptop);
    laptop.time.advance(5min);
    laptop.user()->setCompanyName(QStringLiteral("Analytical Engines"));
    laptop.context().save();
    // The same connection the store uses, so changes to the schema take effect for the running
    // device at once.
    SqliteConnection &file = laptop.container->connection();

    // The ledger cannot be read: nothing is decided, applied or pushed.
    file.exec("ALTER TABLE \"CloudSyncLedger\" RENAME TO \"Elsewhere\"");
    const int upserts = backend.callCount(QStringLiteral("workspaceSync:upsertSnapshot"));
    const auto texts = bootstrap(laptop);
    EXPECT_TRUE(texts.first.startsWith(QStringLiteral("Cloud pull failed: "))) << texts.first.toStdString();
    EXPECT_EQ(texts.second, QString());
    // A push on its own has to read the ledger too, and must fail before it sends an upsert.
    const QString pushed = push(laptop);
    EXPECT_TRUE(pushed.startsWith(QStringLiteral("Cloud push failed: "))) << pushed.toStdString();
    EXPECT_EQ(backend.callCount(QStringLiteral("workspaceSync:upsertSnapshot")), upserts);
    file.exec("ALTER TABLE \"Elsewhere\" RENAME TO \"CloudSyncLedger\"");

    // The ledger can be read but not written: the push reaches the cloud and says the device
    // could not record it.
    file.exec("CREATE TRIGGER refuse_ledger BEFORE UPDATE ON \"CloudSyncLedger\" BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    // The first bootstrap already created the ledger row, so recording this push is an UPDATE and
    // hits the trigger.
    const QString unrecorded = push(laptop);
    EXPECT_TRUE(unrecorded.startsWith(QStringLiteral("Cloud push failed: "))) << unrecorded.toStdString();
    EXPECT_EQ(backend.callCount(QStringLiteral("workspaceSync:upsertSnapshot")), upserts + 1);
    file.exec("DROP TRIGGER refuse_ledger");
    // The ledger still describes the state before the unrecorded push, so the cloud is ahead of
    // it; the next change must go through all the same.
    laptop.time.advance(1min);
    laptop.user()->setCompanyName(QStringLiteral("Analytical Engines Ltd"));
    laptop.context().save();
    EXPECT_EQ(push(laptop), QStringLiteral("Pushed cloud snapshot successfully."));
    EXPECT_EQ(push(laptop), QStringLiteral("Cloud workspace is already up to date."));
}

} // namespace TwoDeviceSyncTestFile
