// SPDX-License-Identifier: MIT
// The user's mailbox connections as the import sheet sees them: one sign-in at a time that
// outlives the sheet, disconnecting, and Import Latest over the connected mailbox.
#include "../ai/ScoringFixture.h"
#include "../auth/HeadlessBrowser.h"
#include "AwaitTask.h"
#include "FakeMailProviders.h"
#include "integrations/InboxService.h"
#include "platform/core/UrlOpener.h"
#include "Utilities/KeychainService.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QUuid>

#include <gtest/gtest.h>

namespace InboxServiceTestFile {

using TestSupport::awaitTask;

namespace {

/// A browser that opens nothing: the sign-in waits until the test answers it.
class HeldBrowser final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

class Inbox : public ScoringFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("VELQ_EXPECT_NO_KEYRING"))
            GTEST_SKIP() << "run without a keyring";
        ScoringFixture::SetUp();
        ASSERT_TRUE(server.listen());
        qputenv("VELQ_TEST_GMAIL_BASE_URL", server.baseUrl().toEncoded());
        qputenv("VELQ_TEST_MICROSOFT_GRAPH_BASE_URL", server.baseUrl().toEncoded());
        service = makeService(&follower);
    }
    void TearDown() override
    {
        service.reset();
        if (settings) {
            awaitTask(tokens.save({}, InboxProvider::gmail, user));
            awaitTask(tokens.save({}, InboxProvider::outlook, user));
        }
        ScoringFixture::TearDown();
    }
    std::unique_ptr<InboxService> makeService(UrlOpener *opener)
    {
        auto s = std::make_unique<InboxService>(tokens, context(), opener);
        s->setConfigFactory([this](InboxProvider p) {
            ProviderOAuthConfig c;
            c.provider = p;
            c.clientID = QStringLiteral("client");
            const bool gmail = p == InboxProvider::gmail;
            c.authorizationEndpoint = server.baseUrl().resolved(QUrl(gmail ? QStringLiteral("/g/auth") : QStringLiteral("/m/auth")));
            c.tokenEndpoint = server.baseUrl().resolved(QUrl(gmail ? QStringLiteral("/g/token") : QStringLiteral("/m/token")));
            c.callbackHost = QStringLiteral("127.0.0.1");
            c.redirectURI = QStringLiteral("http://127.0.0.1:0/inbox/callback");
            c.scope = QStringLiteral("mail");
            return c;
        });
        s->setUserKey(user);
        return s;
    }
    bool connectAndWait(InboxProvider p)
    {
        if (!service->connectProvider(p))
            return false;
        return TestSupport::waitUntil([&] { return !service->connectingProvider(); }, 30000);
    }
    InboxSyncRunResult importAndWait(JobPosting *role)
    {
        EXPECT_TRUE(service->importLatest(role->persistentModelID(), {}));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !service->isSyncing(); }, 30000));
        return service->lastResult().value_or(InboxSyncRunResult{});
    }

    FakeHttpServer server;
    FakeMailOAuth google{&server, QStringLiteral("/g/auth"), QStringLiteral("/g/token"), QStringLiteral("client"), {}};
    FakeMailOAuth microsoft{&server, QStringLiteral("/m/auth"), QStringLiteral("/m/token"), QStringLiteral("client"), {}};
    FakeGmail gmail{&server, [this](const QString &t) { return google.acceptsAccessToken(t); }};
    FakeGraphMail graph{&server, [this](const QString &t) { return microsoft.acceptsAccessToken(t); }};
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings =
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("velq.ini")), QSettings::IniFormat);
    KeychainService keychain{QStringLiteral("com.velq.ai.test.%1").arg(QUuid::createUuid().toString(QUuid::Id128))};
    InboxTokenStore tokens{keychain, *settings};
    const QString user = QStringLiteral("user_ada");
    TestSupport::RedirectFollower follower{[](const QUrl &) {}};
    std::unique_ptr<InboxService> service;
};

} // namespace

TEST_F(Inbox, ConnectOneAtATimeThenDisconnectAndAfterARestartItIsStillThere)
{
    EXPECT_FALSE(service->hasConnectedInbox());
    ASSERT_TRUE(connectAndWait(InboxProvider::outlook));
    EXPECT_FALSE(service->lastConnectError().has_value()) << service->lastConnectError()->toStdString();
    EXPECT_TRUE(service->isConnected(InboxProvider::outlook));

    // A later launch finds it in the keyring.
    KeychainService::forgetMemoryCopies();
    auto restarted = makeService(&follower);
    awaitTask(restarted->reload());
    EXPECT_TRUE(restarted->isConnected(InboxProvider::outlook));
    EXPECT_FALSE(restarted->isConnected(InboxProvider::gmail));

    // While one sign-in waits for the browser, a second press changes nothing.
    HeldBrowser held;
    auto waiting = makeService(&held);
    ASSERT_TRUE(waiting->connectProvider(InboxProvider::gmail));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !held.opened.isEmpty(); }));
    EXPECT_EQ(waiting->connectingProvider(), InboxProvider::gmail);
    EXPECT_FALSE(waiting->connectProvider(InboxProvider::outlook));
    EXPECT_EQ(held.opened.size(), 1);
    // The provider refuses: the failure is the banner's text, and the next try starts afresh.
    const QUrl redirect(QUrlQuery(held.opened.constFirst()).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    const QString state = QUrlQuery(held.opened.constFirst()).queryItemValue(QStringLiteral("state"));
    QNetworkRequest deny(QUrl(redirect.toString() + QStringLiteral("?error=access_denied&state=") + state));
    (void)awaitTask(HttpClient::send(deny, "GET", QByteArray(), std::chrono::seconds(20)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !waiting->connectingProvider(); }));
    EXPECT_EQ(waiting->lastConnectError(), QStringLiteral("Provider sign in failed: access_denied"));
    EXPECT_FALSE(waiting->isConnected(InboxProvider::gmail));

    awaitTask(service->disconnectProvider(InboxProvider::outlook));
    EXPECT_FALSE(service->isConnected(InboxProvider::outlook));
    EXPECT_EQ(awaitTask(tokens.load(InboxProvider::outlook, user)).accessToken, QString());
}

TEST_F(Inbox, ABlankStoredTokenIsNoConnection)
{
    awaitTask(keychain.set(QStringLiteral("{\"accessToken\":\"  \"}"), InboxTokenStore::account(InboxProvider::gmail, user)));
    awaitTask(service->reload());
    EXPECT_FALSE(service->isConnected(InboxProvider::gmail));
    EXPECT_FALSE(service->importLatest(std::nullopt, {})) << "nothing connected: nothing to import";
}

TEST_F(Inbox, ImportLatestReadsGmailWhenBothAreConnectedAndReportsEveryFailure)
{
    JobPosting *role = newRole({QStringLiteral("docker")});
    ASSERT_TRUE(connectAndWait(InboxProvider::gmail));
    ASSERT_TRUE(connectAndWait(InboxProvider::outlook));
    ASSERT_TRUE(service->hasConnectedInbox());
    for (int i = 1; i <= 5; ++i)
        gmail.addMessage(QJsonObject{{"id", QString::number(i)}, {"payload", QJsonObject{{"headers", QJsonArray{}}}}});

    const InboxSyncRunResult five = importAndWait(role);
    EXPECT_EQ(five.provider, InboxProvider::gmail);
    EXPECT_EQ(five.failedCount, 5);
    EXPECT_EQ(five.failures.size(), 5);
    EXPECT_EQ(five.summary(), QStringLiteral("Scanned 5 \u00B7 imported 0 \u00B7 updated 0 \u00B7 failed 5"));
    EXPECT_EQ(server.requestCount(QStringLiteral("/v1.0/me/mailFolders/inbox/messages")), 0) << "Gmail only";
    ASSERT_TRUE(service->importLatest(role->persistentModelID(), {}));
    EXPECT_FALSE(service->importLatest(role->persistentModelID(), {})) << "a second run does not start while one goes";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !service->isSyncing(); }, 30000));

    // The token vanished behind the sheet's back.
    awaitTask(tokens.save({}, InboxProvider::gmail, user));
    const InboxSyncRunResult missing = importAndWait(role);
    EXPECT_EQ(missing.scannedCount, 0);
    EXPECT_EQ(missing.failures, QStringList{QStringLiteral("Add an access token for Gmail before syncing.")});
}

} // namespace InboxServiceTestFile
