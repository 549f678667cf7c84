// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeConvexBackend.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "auth/AuthService.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/ModelContainer.h"
#include "model/SqliteConnection.h"
#include "model/Organization.h"
#include "model/User.h"
#include "sync/CloudSyncLedger.h"
#include "sync/SnapshotCodec.h"
#include "sync/SnapshotExport.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace AuthServiceSyncTestFile {

using TestSupport::awaitTask;

namespace {

QString jwt(const QJsonObject &claims)
{
    return QStringLiteral("eyJhbGciOiJub25lIn0.")
        + QString::fromLatin1(QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(
            QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".sig");
}

/// A signed-in session over a real store file, with the workspace backend faked on loopback.
class AuthSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.listen());
        config.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
        config.set("CONVEX_URL", server.baseUrl().toString());
        ModelContainer::Options options;
        options.clock = &time;
        options.sleeper = &time;
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        new CloudSyncLedger(*container, time);
        auth = std::make_unique<AuthService>(time, time, service);
        token = jwt({{"sub", "user_42"}, {"email", "grace@example.com"}, {"name", "Grace Hopper"},
                     {"exp", double(time.now().toSecsSinceEpoch() + 3600)}});
        backend.addAccount(token, QStringLiteral("grace"));
    }
    void TearDown() override
    {
        for (const char *account : {"access_token", "refresh_token", "user_id", "profile_email", "profile_name"})
            awaitTask(keychain.remove(QString::fromLatin1(account)));
    }

    /// Signs in with the stored token and waits for the bootstrap. @return its two texts.
    std::pair<QString, QString> signInAndBootstrap()
    {
        QSignalSpy finished(auth.get(), &AuthService::cloudBootstrapFinished);
        awaitTask(keychain.set(token, QStringLiteral("access_token")));
        awaitTask(auth->restoreSession(&context()));
        EXPECT_EQ(auth->authState(), AuthService::AuthState::authenticated);
        if (!TestSupport::waitUntil([&] { return !finished.isEmpty(); }))
            return {};
        return {finished.first().at(0).toString(), finished.first().at(1).toString()};
    }
    ModelContext &context() { return container->mainContext(); }

    TestSupport::ScopedConfiguration config;
    QTemporaryDir dir;
    TestSupport::VirtualTime time;
    FakeHttpServer server;
    FakeConvexBackend backend{&server};
    std::unique_ptr<ModelContainer> container;
    const QString service = QStringLiteral("com.velq.ai.test.sync.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    KeychainService keychain{service};
    std::unique_ptr<AuthService> auth;
    QString token;
};

} // namespace

TEST_F(AuthSyncTest, EachSignInBootstrapsOnceAndTheFirstPushStoresTheWorkspace)
{
    EXPECT_EQ(signInAndBootstrap(), std::make_pair(QStringLiteral("No cloud snapshot found yet."),
                                                   QStringLiteral("Pushed cloud snapshot successfully.")));
    const auto stored = backend.storedEnvelope(QStringLiteral("grace"));
    ASSERT_TRUE(stored.has_value());
    const WorkspaceSyncSnapshot pushed =
        SnapshotCodec::decode(stored->value(QStringLiteral("payloadJson")).toString().toUtf8());
    EXPECT_EQ(pushed.tokenIdentifier, QStringLiteral("user_42"));
    ASSERT_EQ(pushed.organizations.size(), 1);

    // Loading the account again in the same sign-in starts nothing.
    const QStringList callsBefore = backend.calls();
    awaitTask(auth->createOrLoadUser(&context()));
    TestSupport::waitUntil([] { return false; }, 200);
    EXPECT_EQ(backend.calls(), callsBefore);

    // Signing out and in again bootstraps again; nothing changed, so nothing is pushed.
    awaitTask(auth->signOut());
    EXPECT_EQ(signInAndBootstrap(), std::make_pair(QStringLiteral("Local workspace is already up to date."),
                                                   QStringLiteral("Cloud workspace is already up to date.")));
}

TEST_F(AuthSyncTest, ThePullAppliesAnotherDevicesWorkspaceAndReselectsTheOrganization)
{
    signInAndBootstrap();
    User *user = auth->currentUser();
    ASSERT_NE(user, nullptr);

    // Another device's workspace: a different organization with a candidate.
    WorkspaceSyncSnapshot other = CloudSyncService::buildSnapshot(user, time);
    context().save();
    other.organizations = {OrganizationSyncRecord{QStringLiteral("ORG-ELSEWHERE"), QStringLiteral("Elsewhere"),
                                                  QStringLiteral("star"), 0.3, 0, SnapshotDate{700000000}}};
    other.teamMembers.clear();
    other.jobPostings = {JobPostingSyncRecord{QStringLiteral("JP-X"), QStringLiteral("ORG-ELSEWHERE"), QStringLiteral("Role"),
                                              std::nullopt, QString(), std::nullopt, std::nullopt, std::nullopt, true,
                                              SnapshotDate{700000000}, SnapshotDate{700000000}}};
    CandidateSyncRecord candidate;
    candidate.syncID = QStringLiteral("C-X");
    candidate.jobPostingSyncID = QStringLiteral("JP-X");
    candidate.name = QStringLiteral("Katherine Johnson");
    candidate.statusRaw = QStringLiteral("new");
    other.candidates = {candidate};
    QJsonObject envelope{{"payloadJson", QString::fromUtf8(SnapshotCodec::encode(other))},
                         {"schemaVersion", 2},
                         {"clientUpdatedAtMs", time.now().toMSecsSinceEpoch() + 60000},
                         {"serverUpdatedAtMs", 99999999},
                         {"deviceId", "OTHER"}};
    backend.setStoredEnvelope(QStringLiteral("grace"), envelope);

    EXPECT_EQ(awaitTask(auth->pullCloudSnapshot(&context())),
              QStringLiteral("Pulled cloud updates (1 orgs, 1 candidates, 0 interviews)."));
    ASSERT_NE(auth->activeOrganization(), nullptr);
    EXPECT_EQ(auth->activeOrganization()->name(), QStringLiteral("Elsewhere"));
    ASSERT_EQ(context().fetch<Candidate>().size(), 1);
    EXPECT_EQ(awaitTask(auth->pullCloudSnapshot(&context())), QStringLiteral("Local workspace is already up to date."));
}

TEST_F(AuthSyncTest, ABootstrapThatMeetsAStoreErrorStillFinishesWithItsText)
{
    // The ledger's table is gone: the push cannot tell whether the workspace changed.
    container->connection().exec("ALTER TABLE \"CloudSyncLedger\" RENAME TO \"Elsewhere\"");
    const auto texts = signInAndBootstrap();
    EXPECT_EQ(texts.first, QStringLiteral("No cloud snapshot found yet."));
    EXPECT_TRUE(texts.second.startsWith(QStringLiteral("Cloud push failed: "))) << texts.second.toStdString();
    EXPECT_FALSE(backend.storedEnvelope(QStringLiteral("grace")).has_value());
}

TEST_F(AuthSyncTest, TheGuardsAnswerWithTheirTexts)
{
    EXPECT_EQ(awaitTask(auth->pullCloudSnapshot(&context())), QStringLiteral("Sign in before pulling cloud data."));
    EXPECT_EQ(awaitTask(auth->pushCloudSnapshot(&context())), QStringLiteral("Sign in before pushing cloud data."));

    config.unset("CONVEX_URL");
    config.unset("VITE_CONVEX_URL");
    TestSupport::ScopedConfiguration::sources({});
    QSignalSpy finished(auth.get(), &AuthService::cloudBootstrapFinished);
    awaitTask(keychain.set(token, QStringLiteral("access_token")));
    awaitTask(auth->restoreSession(&context()));
    ASSERT_NE(auth->currentUser(), nullptr);
    EXPECT_EQ(awaitTask(auth->pullCloudSnapshot(&context())), QStringLiteral("Cloud sync is disabled (missing CONVEX_URL)."));
    EXPECT_EQ(awaitTask(auth->pushCloudSnapshot(&context())), QStringLiteral("Cloud sync is disabled (missing CONVEX_URL)."));
    TestSupport::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(finished.isEmpty()) << "no bootstrap without a backend address";
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace AuthServiceSyncTestFile
