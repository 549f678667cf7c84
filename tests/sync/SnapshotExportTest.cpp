// SPDX-License-Identifier: MIT
#include "TestPaths.h"
#include "SyncDevice.h"
#include "Utilities/Json.h"
#include "sync/SnapshotCodec.h"
#include "sync/SnapshotExport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Checks what CloudSyncService::buildSnapshot makes of one seeded workspace: the whole JSON
// against a stored golden document, then identifiers, ordering, deduplication and the
// newest-change date one by one. The fixture signs in on a SyncDevice and seeds it, so the tests
// start from the same records and a clock they move by hand. An export also writes to the model,
// since it gives records without an identifier a new one. Such generated values differ between
// runs, so normalised() renames them before the golden comparison.
const QString kGolden = TestSupport::TestPaths::data(QStringLiteral("sync/export-seeded.json"));

/// Replaces every generated identifier by "UUID-n", numbered in order of first appearance.
QJsonValue normalised(const QJsonValue &value, QHash<QString, QString> &names)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(normalised(v, names));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        // QJsonObject iterates its keys in sorted order, so the numbering is the same on each run
        // as long as the document has the same shape.
        for (auto it = o.begin(); it != o.end(); ++it) {
            QJsonValue v = it.value();
            if (v.isString() && Json::parseUuid(v.toString())) {
                // Looking the name up with operator[] inserts an empty entry first, so
                // names.size() already counts it: the first identifier becomes UUID-1, the second
                // UUID-2. A repeated identifier finds its entry filled, which keeps references
                // between records comparable.
                QString &name = names[v.toString()];
                if (name.isEmpty())
                    name = QStringLiteral("UUID-%1").arg(names.size());
                v = name;
            }
            out.insert(it.key(), normalised(v, names));
        }
        return out;
    }
    return value;
}

class SnapshotExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The user has to exist first, because the seeded records are attached to it.
        user = device.signInFresh();
        workspace = seedWorkspace(device.context(), user);
    }

    SyncDevice device;
    // Points into the device's store, so it must be fetched again after device.relaunch().
    User *user = nullptr;
    SeededWorkspace workspace;
};

} // namespace

TEST_F(SnapshotExportTest, TheSeededWorkspaceMatchesTheGoldenDocument)
{
    const WorkspaceSyncSnapshot snapshot = CloudSyncService::buildSnapshot(user, device.time);
    QHash<QString, QString> names;
    const QJsonObject actual = normalised(SnapshotCodec::toJson(snapshot), names).toObject();
    // With the variable set, the golden document is rewritten from the current output and the
    // comparison below then reads that new file. The inner scope closes and flushes it before the
    // read.
    if (qEnvironmentVariableIsSet("VELQ_UPDATE_GOLDEN")) {
        QFile out(kGolden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(actual).toJson(QJsonDocument::Indented));
    }
    QFile file(kGolden);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(actual, expected) << QJsonDocument(actual).toJson().toStdString();
}

TEST_F(SnapshotExportTest, IdentifiersAreAssignedOnceAndKeptAfterSave)
{
    const WorkspaceSyncSnapshot first = CloudSyncService::buildSnapshot(user, device.time);
    // The member was seeded without an identifier, so this value was assigned by the export above.
    ASSERT_TRUE(workspace.member->syncID().has_value());
    const QString memberID = *workspace.member->syncID();
    EXPECT_EQ(memberID.size(), 36);
    EXPECT_EQ(memberID, memberID.toUpper());
    EXPECT_EQ(workspace.first->syncID(), QStringLiteral("  ORG-A\n")) << "a usable identifier is stored as it is";
    EXPECT_EQ(first.organizations.at(1).syncID, QStringLiteral("ORG-A")) << "but exported trimmed";
    EXPECT_EQ(first.teamMembers.at(1).organizationSyncID, QStringLiteral("ORG-A"));

    const WorkspaceSyncSnapshot second = CloudSyncService::buildSnapshot(user, device.time);
    EXPECT_EQ(second.teamMembers, first.teamMembers);
    EXPECT_EQ(second.candidates, first.candidates);

    // Closing saves the identifiers the export assigned, and the reopened store has to give the
    // same ones back. The old user pointer dies with the old container.
    device.relaunch();
    user = device.user();
    ASSERT_NE(user, nullptr);
    const WorkspaceSyncSnapshot afterRestart = CloudSyncService::buildSnapshot(user, device.time);
    EXPECT_EQ(afterRestart.teamMembers, first.teamMembers);
    EXPECT_EQ(afterRestart.candidates, first.candidates);
    EXPECT_EQ(afterRestart.organizations, first.organizations);
}

TEST_F(SnapshotExportTest, OrdersGroupingAndDeduplication)
{
    // Grace is reached through the posting and through an interview; Alan through the posting
    // and through the interview that belongs to no organization.
    const WorkspaceSyncSnapshot s = CloudSyncService::buildSnapshot(user, device.time);
    ASSERT_EQ(s.organizations.size(), 3);
    EXPECT_EQ(s.organizations.at(0).name, QStringLiteral("My Team")) << "sortOrder 0, then 1, then 5";
    EXPECT_EQ(s.organizations.at(1).name, QStringLiteral("First"));
    EXPECT_EQ(s.organizations.at(2).name, QStringLiteral("Second"));
    ASSERT_EQ(s.candidates.size(), 2);
    // Alan was added at minute 10 and Grace at minute 20, although Grace is inserted first.
    EXPECT_EQ(s.candidates.at(0).name, QStringLiteral("Alan Turing")) << "by addedAt";
    EXPECT_EQ(s.candidates.at(1).timelineEvents.at(0).title, QStringLiteral("Added")) << "by occurredAt";
    ASSERT_EQ(s.interviews.size(), 1) << "an interview in no organization is not exported";
    EXPECT_EQ(s.interviews.at(0).segments.at(0).text, QStringLiteral("Hello")) << "by startTime";
    EXPECT_EQ(s.interviews.at(0).segments.at(1).endTime, 6000.0);
    EXPECT_EQ(s.consentLogs.at(0).consentType, QStringLiteral("terms")) << "by timestamp";
    EXPECT_EQ(s.teamMembers.at(0).organizationSyncID, s.organizations.at(0).syncID);
    EXPECT_EQ(s.tokenIdentifier, QStringLiteral("user_01FAKE"));
    EXPECT_EQ(s.schemaVersion, 2);
    EXPECT_EQ(s.exportedAt, SnapshotDate::fromDateTime(device.time.now()));
}

TEST_F(SnapshotExportTest, CandidatesThatShareAnIdentifierAreExportedOnce)
{
    // The spaces make the raw strings differ; trimmed, both candidates carry C-GRACE.
    workspace.alan->setSyncID(QStringLiteral(" C-GRACE "));
    const WorkspaceSyncSnapshot s = CloudSyncService::buildSnapshot(user, device.time);
    ASSERT_EQ(s.candidates.size(), 1);
    EXPECT_EQ(workspace.alan->syncID(), QStringLiteral("C-GRACE")) << "candidates are stored trimmed";
    EXPECT_EQ(device.context().fetch<Candidate>().size(), 2) << "both stay in the store";
}

TEST_F(SnapshotExportTest, TheNewestLocalChangeCountsOnlyTheListedDates)
{
    // Seeded dates lie in June 2025 and the device clock starts in January 2026, so the sign-in
    // records are the newest.
    const qint64 before = CloudSyncService::latestLocalChangeMs(user);
    EXPECT_EQ(before, device.time.now().toMSecsSinceEpoch()) << "sign-in made the user and the default organization now";

    device.time.advance(std::chrono::hours(1));
    workspace.interview->segments().first()->setEditedAt(device.time.now());
    workspace.orphan->setUpdatedAt(device.time.now());
    EXPECT_EQ(CloudSyncService::latestLocalChangeMs(user), before) << "segments and organization-less interviews do not count";

    workspace.alan->setUpdatedAt(device.time.now());
    EXPECT_EQ(CloudSyncService::latestLocalChangeMs(user), device.time.now().toMSecsSinceEpoch());
}
