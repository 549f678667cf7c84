// SPDX-License-Identifier: MIT
#include "SyncDevice.h"
#include "sync/CloudSyncError.h"
#include "sync/SnapshotApply.h"
#include "sync/SnapshotExport.h"

#include <gtest/gtest.h>

namespace {

/// One device whose seeded workspace has been exported; tests edit the snapshot and apply it.
class SnapshotApplyTest : public ::testing::Test
{
protected:
    // The export is taken from the freshly seeded workspace and everything is then saved, so each
    // test starts with a snapshot that matches the stored records. What differs after apply()
    // comes from the test's own edits.
    void SetUp() override
    {
        user = device.signInFresh();
        w = seedWorkspace(device.context(), user);
        snapshot = CloudSyncService::buildSnapshot(user, device.time);
        device.context().save();
    }
    // Applies the snapshot as the test has edited it. Several tests relaunch the device straight
    // afterwards without saving, so they also expect the applied state to have been stored.
    void apply() { CloudSyncService::applySnapshot(snapshot, user, device.context()); }
    // Looks through the records of one type in the context and returns the first match. Null means
    // that no such record exists, which is how a test shows that a snapshot record was skipped.
    template<typename R>
    R *bySyncID(const QString &id)
    {
        for (R *r : device.context().fetch<R>()) {
            if (r->syncID() == id)
                return r;
        }
        return nullptr;
    }

    SyncDevice device;
    User *user = nullptr;
    // Holds pointers to records of the current context. After device.relaunch() the tests fetch
    // afresh and leave these alone.
    SeededWorkspace w;
    WorkspaceSyncSnapshot snapshot;
};

} // namespace

TEST_F(SnapshotApplyTest, ApplyingTheDeviceOwnSnapshotChangesNothingAndKeepsTranscriptRows)
{
    // The comparison below is by pointer, so a transcript deleted and rebuilt with the same
    // contents would fail it.
    const QList<TranscriptSegment *> segments = w.interview->segments();
    apply();
    EXPECT_EQ(w.interview->segments(), segments) << "an unchanged transcript is not rewritten";
    // Exporting again must give equal candidate records, which catches fields that apply would
    // quietly alter.
    EXPECT_EQ(CloudSyncService::buildSnapshot(user, device.time).candidates, snapshot.candidates);
    EXPECT_EQ(device.context().fetch<Organization>().size(), 3);
    EXPECT_FALSE(w.orphan->isDeleted()) << "an interview of the user is kept when named";
}

TEST_F(SnapshotApplyTest, RelationsResolveThroughTheSnapshotAndFallBackToNone)
{
    // A folder loses its organization, a candidate's posting and assignee are nowhere, an
    // interview names a candidate this same snapshot creates.
    snapshot.interviewFolders[0].organizationSyncID = std::nullopt;
    // Links the folder after the export, so that apply has a link to clear; without this the null
    // check below could pass with nothing done.
    w.folder->setOrganization(w.first);
    // A full copy of an existing record; the new syncID alone makes it a different candidate.
    CandidateSyncRecord newcomer = snapshot.candidates.at(0);
    newcomer.syncID = QStringLiteral("C-NEW");
    newcomer.name = QStringLiteral("Barbara Liskov");
    newcomer.jobPostingSyncID = QStringLiteral("JP-NOWHERE");
    newcomer.assignedMemberSyncID = QStringLiteral("TM-NOWHERE");
    newcomer.statusRaw = QStringLiteral("hired-in-a-newer-version");
    snapshot.candidates.append(newcomer);
    // The interview's link can only be resolved once the new candidate has been created, so this
    // fixes the order of work within one apply.
    snapshot.interviews[0].candidateSyncID = QStringLiteral("C-NEW");
    // An absent mode is expected to come out as "system" and not as an empty text.
    snapshot.interviews[0].preferredAudioModeRaw = std::nullopt;
    snapshot.interviews[0].statusRaw = QStringLiteral("rescheduled");
    apply();

    EXPECT_EQ(w.folder->organization(), nullptr);
    Candidate *barbara = bySyncID<Candidate>(QStringLiteral("C-NEW"));
    ASSERT_NE(barbara, nullptr);
    EXPECT_EQ(barbara->jobPosting(), nullptr);
    EXPECT_EQ(barbara->assignedTo(), nullptr);
    EXPECT_EQ(barbara->statusRaw(), QStringLiteral("hired-in-a-newer-version")) << "kept as sent";
    // An unknown status leaves the typed value empty while the raw text survives, so a later
    // export can send it on unchanged.
    EXPECT_FALSE(barbara->status().has_value());
    EXPECT_EQ(w.interview->candidate(), barbara);
    EXPECT_EQ(w.interview->preferredAudioModeRaw(), QStringLiteral("system"));
    EXPECT_EQ(w.interview->statusRaw(), QStringLiteral("rescheduled"));
}

TEST_F(SnapshotApplyTest, RecordsWithoutTheirOrganizationAreSkippedButKept)
{
    // The member stays in the snapshot but names an unknown organization. Skipping it means that
    // the new name isn't taken over, hence "Bob" below; being listed still protects the record
    // from pruning.
    snapshot.teamMembers[2].organizationSyncID = QStringLiteral("ORG-GONE");
    snapshot.teamMembers[2].name = QStringLiteral("Renamed");
    // Copied after the edit, so it carries "ORG-GONE" too. No local record has its identifier, so
    // skipping it means it is never created.
    TeamMemberSyncRecord stranger = snapshot.teamMembers.at(2);
    stranger.syncID = QStringLiteral("TM-STRANGER");
    snapshot.teamMembers.append(stranger);
    apply();
    TeamMember *bob = bySyncID<TeamMember>(QStringLiteral("TM-B"));
    ASSERT_NE(bob, nullptr);
    EXPECT_FALSE(bob->isDeleted());
    EXPECT_EQ(bob->name(), QStringLiteral("Bob"));
    EXPECT_EQ(bySyncID<TeamMember>(QStringLiteral("TM-STRANGER")), nullptr);
}

TEST_F(SnapshotApplyTest, PruningFollowsTheSnapshotAndTheDeleteRules)
{
    // The second organization goes (with its member); an organization whose identifier is
    // only white space gets one and goes too; the first organization's identifier is stored trimmed.
    auto *blank = device.context().insert(new Organization(
        Organization::Fields{QStringLiteral("   "), user, QStringLiteral("Blank"), QStringLiteral("star"), 0, 9, at(1)}));
    auto *stray = device.context().insert(new JobPosting(JobPosting::Fields{
        QStringLiteral("JP-STRAY"), user, QStringLiteral("Linked to no organization"), std::nullopt, QString(), {}, {},
        true, at(1)}));
    // Stores the two extra records first, so pruning meets them as saved records and not as
    // pending inserts.
    device.context().save();
    // Bob is taken out along with his organization; a member still listed under a missing
    // organization would be skipped instead.
    snapshot.organizations.removeIf([](const auto &o) { return o.syncID == QLatin1String("ORG-B"); });
    snapshot.teamMembers.removeIf([](const auto &m) { return m.syncID == QLatin1String("TM-B"); });
    snapshot.candidates.removeIf([](const auto &c) { return c.name == QLatin1String("Alan Turing"); });
    apply();

    EXPECT_TRUE(w.second->isDeleted());
    EXPECT_TRUE(blank->isDeleted());
    // 36 characters is the length of a UUID written without braces: 32 hexadecimal digits and four
    // hyphens.
    EXPECT_EQ(blank->syncID()->size(), 36);
    EXPECT_EQ(w.first->syncID(), QStringLiteral("ORG-A"));
    EXPECT_TRUE(w.alan->isDeleted());
    EXPECT_FALSE(stray->isDeleted()) << "outside every prune's reach";
    EXPECT_FALSE(w.orphan->isDeleted());
    EXPECT_EQ(w.orphan->candidate(), nullptr) << "its deleted candidate is only unlinked";

    device.relaunch();
    // Three seeded organizations plus the blank one make four; "ORG-B" and the blank one go, which
    // leaves two.
    EXPECT_EQ(device.context().fetch<Organization>().size(), 2);
    EXPECT_EQ(device.context().fetch<Candidate>().size(), 1);
    EXPECT_EQ(device.context().fetch<TeamMember>().size(), 2);
}

TEST_F(SnapshotApplyTest, ChildrenAreRebuiltFromTheSnapshot)
{
    // Of the two seeded segments the second remains and is then appended again. Both entries share
    // their times, and only the copy at index 1 gets the unknown translation status, so the two
    // can be told apart below.
    snapshot.interviews[0].segments.removeFirst();
    snapshot.interviews[0].segments.append(snapshot.interviews[0].segments.first());
    snapshot.interviews[0].segments[1].translationStatusRaw = QStringLiteral("teleported");
    snapshot.candidates[1].timelineEvents.clear();
    apply();
    const QList<TranscriptSegment *> segments = w.interview->segments();
    ASSERT_EQ(segments.size(), 2) << "identical records give two segments";
    EXPECT_EQ(segments.at(0)->startTime(), 4200.0);
    EXPECT_EQ(segments.at(0)->endTime(), 6000.0) << "milliseconds, unconverted";
    EXPECT_EQ(segments.at(1)->translationStatusRaw(), QStringLiteral("teleported"));
    EXPECT_TRUE(w.grace->timelineEvents().isEmpty());
    device.relaunch();
    // Counted over the whole store after a relaunch: the replaced segments must be deleted, not
    // merely detached from their interview.
    EXPECT_EQ(device.context().fetch<TranscriptSegment>().size(), 2);
    EXPECT_EQ(device.context().fetch<CandidateTimelineEvent>().size(), 0);
}

TEST_F(SnapshotApplyTest, AnEmptySnapshotEmptiesTheWorkspaceButKeepsTheAccount)
{
    // Every list is emptied while the user record stays in the snapshot, so pruning has to clear
    // the workspace without touching the account.
    snapshot.organizations.clear();
    snapshot.teamMembers.clear();
    snapshot.jobPostings.clear();
    snapshot.candidates.clear();
    snapshot.interviews.clear();
    snapshot.interviewFolders.clear();
    snapshot.consentLogs.clear();
    apply();
    device.relaunch();
    EXPECT_EQ(device.context().fetch<Organization>().size(), 0);
    // The assertion stops the test when the list is empty, since first() on the next line needs an
    // element.
    ASSERT_EQ(device.context().fetch<Interview>().size(), 1) << "only the interview no snapshot can carry";
    EXPECT_EQ(device.context().fetch<Interview>().first()->title(), QStringLiteral("Phone screen"));
    EXPECT_EQ(device.context().fetch<ConsentLog>().size(), 0);
    ASSERT_NE(device.user(), nullptr);
    EXPECT_EQ(device.user()->companyName(), QStringLiteral("Analytical"));
}
