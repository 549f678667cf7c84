// SPDX-License-Identifier: MIT
#include "TestPaths.h"
#include "AwaitTask.h"
#include "FakeConvexBackend.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "Utilities/UserDefaults.h"
#include "sync/CloudSyncService.h"
#include "sync/SnapshotCodec.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

using TestSupport::awaitTask;

namespace {

const QString kToken = QStringLiteral("token-ada");

WorkspaceSyncSnapshot fullSnapshot()
{
    QFile file(TestSupport::TestPaths::data(QStringLiteral("sync/snapshot-full.json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return SnapshotCodec::decode(file.readAll());
}

class PullPushTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        config.set("CONVEX_URL", server.baseUrl().toString());
        backend.addAccount(kToken, QStringLiteral("ada"));
        backend.addAccount(QStringLiteral("token-bob"), QStringLiteral("bob"));
    }

    TestSupport::ScopedConfiguration config;
    TestSupport::VirtualTime time;
    FakeHttpServer server;
    FakeConvexBackend backend{&server};
};

} // namespace

TEST_F(PullPushTest, APushedSnapshotComesBackUnchanged)
{
    EXPECT_FALSE(awaitTask(CloudSyncService::pullLatestSnapshot(kToken, &time)).has_value())
        << "nothing stored yet";

    WorkspaceSyncSnapshot snapshot = fullSnapshot();
    snapshot.sourceDeviceID = QStringLiteral("DEVICE-EXPORTED");
    const CloudSyncPushResult result =
        awaitTask(CloudSyncService::pushSnapshot(snapshot, kToken, 1767600000123LL, &time));
    EXPECT_TRUE(result.applied);
    EXPECT_EQ(result.clientUpdatedAtMs, 1767600000123LL);

    const QJsonObject args = server.requests(QStringLiteral("/api/mutation")).last().json()
                                 .value(QStringLiteral("args")).toArray().at(0).toObject();
    EXPECT_EQ(args.value(QStringLiteral("clientUpdatedAtMs")).toInteger(), 1767600000123LL);
    EXPECT_EQ(args.value(QStringLiteral("schemaVersion")).toInteger(), 2);
    EXPECT_EQ(args.value(QStringLiteral("deviceId")).toString(), QStringLiteral("DEVICE-EXPORTED"))
        << "the snapshot's device, not a fresh reading";
    EXPECT_EQ(args.value(QStringLiteral("appVersion")).toString(), CloudSyncService::appVersion());

    const auto envelope = awaitTask(CloudSyncService::pullLatestSnapshot(kToken, &time));
    ASSERT_TRUE(envelope.has_value());
    EXPECT_EQ(envelope->clientUpdatedAtMs, 1767600000123LL);
    EXPECT_EQ(envelope->deviceId, QStringLiteral("DEVICE-EXPORTED"));
    EXPECT_EQ(envelope->serverUpdatedAtMs, result.serverUpdatedAtMs);
    EXPECT_EQ(SnapshotCodec::decode(envelope->payloadJson.toUtf8()), snapshot);

    EXPECT_FALSE(awaitTask(CloudSyncService::pullLatestSnapshot(QStringLiteral("token-bob"), &time)).has_value())
        << "one envelope per account";
}

TEST_F(PullPushTest, TheBackendDecidesAndTheResultSaysWhy)
{
    const WorkspaceSyncSnapshot snapshot = fullSnapshot();
    EXPECT_TRUE(awaitTask(CloudSyncService::pushSnapshot(snapshot, kToken, 2000, &time)).applied);
    const CloudSyncPushResult stale = awaitTask(CloudSyncService::pushSnapshot(snapshot, kToken, 1000, &time));
    EXPECT_FALSE(stale.applied);
    EXPECT_EQ(stale.conflictReason, QStringLiteral("stale_client_snapshot"));
    EXPECT_EQ(backend.storedEnvelope(QStringLiteral("ada"))->value(QStringLiteral("clientUpdatedAtMs")).toInteger(), 2000);
}

TEST_F(PullPushTest, ACloudSnapshotOfANewerFormatIsNeverOverwritten)
{
    QJsonObject newer{{QStringLiteral("payloadJson"), QStringLiteral("{\"schemaVersion\":3}")},
                      {QStringLiteral("schemaVersion"), 3},
                      {QStringLiteral("clientUpdatedAtMs"), 10},
                      {QStringLiteral("serverUpdatedAtMs"), 11},
                      {QStringLiteral("deviceId"), QStringLiteral("FUTURE")}};
    backend.setStoredEnvelope(QStringLiteral("ada"), newer);
    backend.setUpsertRule(FakeConvexBackend::alwaysStore());
    try {
        awaitTask(CloudSyncService::pushSnapshot(fullSnapshot(), kToken, 99, &time));
        ADD_FAILURE() << "pushed over a newer snapshot";
    } catch (const CloudSyncError &e) {
        EXPECT_EQ(e.kind(), CloudSyncError::Kind::newerSchema);
        EXPECT_TRUE(e.errorDescription().contains(QStringLiteral("Update VELQ")));
    }
    EXPECT_EQ(backend.callCount(QStringLiteral("workspaceSync:upsertSnapshot")), 0);
    EXPECT_EQ(*backend.storedEnvelope(QStringLiteral("ada")), newer);
}

TEST_F(PullPushTest, ANonFiniteNumberSendsNothing)
{
    WorkspaceSyncSnapshot snapshot = fullSnapshot();
    snapshot.organizations[0].colorHue = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(awaitTask(CloudSyncService::pushSnapshot(snapshot, kToken, 1, &time)), SnapshotFormatError);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(CloudSyncDevice, TheDeviceIdentifierIsMadeOnceAndKept)
{
    const auto defaults = UserDefaults::open();
    defaults->setValue(QString::fromLatin1(CloudSyncService::kDeviceIDKey), QString());
    const QString made = CloudSyncService::deviceID();
    EXPECT_TRUE(Json::parseUuid(made).has_value());
    EXPECT_EQ(made, made.toUpper());
    EXPECT_EQ(CloudSyncService::deviceID(), made);

    defaults->setValue(QString::fromLatin1(CloudSyncService::kDeviceIDKey), QStringLiteral(" not-a-uuid "));
    EXPECT_EQ(CloudSyncService::deviceID(), QStringLiteral(" not-a-uuid ")) << "kept as stored";
    defaults->remove(QString::fromLatin1(CloudSyncService::kDeviceIDKey));
}

TEST(CloudSyncDevice, TheVersionTextNamesVersionAndBuild)
{
    EXPECT_EQ(CloudSyncService::formatAppVersion(QStringLiteral("1.4.2"), QStringLiteral("87")), QStringLiteral("1.4.2 (87)"));
    EXPECT_EQ(CloudSyncService::formatAppVersion(std::nullopt, QStringLiteral("87")), QStringLiteral("87"));
    EXPECT_EQ(CloudSyncService::formatAppVersion(QStringLiteral("1.4.2"), std::nullopt), QStringLiteral("1.4.2"));
    EXPECT_EQ(CloudSyncService::formatAppVersion(QString(), std::nullopt), QString());
    EXPECT_EQ(CloudSyncService::formatAppVersion(std::nullopt, std::nullopt), QStringLiteral("dev"));
}
