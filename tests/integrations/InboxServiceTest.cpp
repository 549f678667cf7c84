// SPDX-License-Identifier: MIT
// The user's mailbox connections as the import sheet sees them: one sign-in at a time that
// outlives the sheet, disconnecting, and Import Latest over the connected mailbox.
#include "InboxFixture.h"

namespace InboxServiceTestFile {

using namespace InboxTesting;
using TestSupport::awaitTask;
using Inbox = InboxFixture;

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
