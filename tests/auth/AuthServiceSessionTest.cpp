// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeIdentityProvider.h"
#include "PrivateKeyring.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "auth/AuthError.h"
#include "auth/AuthService.h"
#include "Utilities/Logging.h"
#include "Utilities/UserDefaults.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace AuthServiceSessionTestFile {

using TestSupport::awaitTask;

namespace {

const QString kClient = QStringLiteral("client_SESSION");

/// One signed-in-or-not session against the fake identity provider, with its own keyring
/// service and settings folder so that parallel tests never meet.
class AuthSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configHome.isValid());
        config.set("XDG_CONFIG_HOME", configHome.path());
        config.set("WORKOS_CLIENT_ID", kClient);
        ASSERT_TRUE(server.listen());
        config.set("VELQ_TEST_WORKOS_BASE_URL", server.baseUrl().toString());
        provider.setClock([this] { return time.now(); });
        auth = std::make_unique<AuthService>(time, time, service);
    }
    void TearDown() override
    {
        for (const char *account : {"access_token", "refresh_token", "user_id", "profile_email", "profile_name"})
            awaitTask(keychain.remove(QString::fromLatin1(account)));
    }

    std::optional<QString> item(const char *account) { return awaitTask(keychain.get(QString::fromLatin1(account))); }
    void store(const char *account, const QString &value) { awaitTask(keychain.set(value, QString::fromLatin1(account))); }
    void restore() { awaitTask(auth->restoreSession(nullptr)); }

    TestSupport::ScopedConfiguration config;
    QTemporaryDir configHome;
    TestSupport::VirtualTime time;
    FakeHttpServer server;
    FakeIdentityProvider provider{&server, kClient, {QStringLiteral("velqai://callback")}};
    const QString service = QStringLiteral("com.velq.ai.test.auth.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    KeychainService keychain{service};
    std::unique_ptr<AuthService> auth;
};

} // namespace

TEST_F(AuthSessionTest, NoStoredTokenMeansSignedOutAndNothingDeleted)
{
    store("profile_name", QStringLiteral("Kept"));
    store("access_token", QString());
    QSignalSpy errors(auth.get(), &AuthService::errorChanged);
    restore();
    EXPECT_EQ(auth->authState(), AuthService::AuthState::unauthenticated);
    EXPECT_TRUE(auth->error().isEmpty());
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(item("profile_name"), QStringLiteral("Kept"));
}

TEST_F(AuthSessionTest, ExpiringTokenIsRefreshedAndTheRefreshTokenRotates)
{
    const QString oldRefresh = provider.issueRefreshToken();
    store("access_token", provider.makeAccessToken(60)); // exactly at the margin: expiring
    store("refresh_token", oldRefresh);
    restore();
    EXPECT_EQ(auth->authState(), AuthService::AuthState::authenticated);
    EXPECT_EQ(provider.exchangesServed(), 1);
    EXPECT_NE(item("refresh_token"), oldRefresh);
    EXPECT_EQ(item("user_id"), QStringLiteral("user_01FAKE"));
    EXPECT_EQ(item("profile_name"), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(auth->tokenIdentifier(), QStringLiteral("user_01FAKE"));
    EXPECT_FALSE(auth->isOffline());
}

TEST_F(AuthSessionTest, FreshTokenIsUsedWithoutAnyRequest)
{
    store("access_token", provider.makeAccessToken(61));
    store("refresh_token", provider.issueRefreshToken());
    restore();
    EXPECT_EQ(auth->authState(), AuthService::AuthState::authenticated);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(item("profile_email"), QStringLiteral("ada@example.com")); // from the token's claims
}

TEST_F(AuthSessionTest, WithoutNetworkTheSessionIsKept)
{
    server.route("POST", QStringLiteral("/user_management/authenticate"), FakeReply::drop());
    const QString token = provider.makeAccessToken(10);
    store("access_token", token);
    store("refresh_token", QStringLiteral("rt-kept"));
    restore();
    EXPECT_EQ(auth->authState(), AuthService::AuthState::authenticated);
    EXPECT_TRUE(auth->isOffline());
    EXPECT_EQ(item("access_token"), token);
    EXPECT_EQ(item("refresh_token"), QStringLiteral("rt-kept"));

    // A provider that fails on its side (5xx) is not a refusal either.
    server.route("POST", QStringLiteral("/user_management/authenticate"), FakeReply::text("down", 503));
    EXPECT_EQ(awaitTask(auth->validAccessToken()), token);
    EXPECT_EQ(item("refresh_token"), QStringLiteral("rt-kept"));
}

TEST_F(AuthSessionTest, RefusedRefreshEndsTheSession)
{
    store("access_token", provider.makeAccessToken(10));
    store("refresh_token", QStringLiteral("never-issued"));
    UserDefaults::open()->setValue(QString::fromLatin1(AuthService::kSelectedOrganizationKey), QStringLiteral("Acme"));
    restore();
    EXPECT_EQ(auth->authState(), AuthService::AuthState::unauthenticated);
    EXPECT_TRUE(auth->error().isEmpty());
    for (const char *account : {"access_token", "refresh_token", "user_id", "profile_email", "profile_name"})
        EXPECT_FALSE(item(account).has_value()) << account;
    EXPECT_FALSE(UserDefaults::open()->contains(QString::fromLatin1(AuthService::kSelectedOrganizationKey)));
}

TEST_F(AuthSessionTest, MissingIdentityEndsTheSession)
{
    store("access_token", provider.makeAccessToken(3600, /*withSub=*/false));
    restore();
    EXPECT_EQ(auth->authState(), AuthService::AuthState::unauthenticated);
    EXPECT_FALSE(item("access_token").has_value());

    // An unreadable token is never refreshed; a stored identity carries the session.
    store("access_token", QStringLiteral("opaque-token"));
    store("refresh_token", provider.issueRefreshToken());
    store("user_id", QStringLiteral("user_stored"));
    auto again = std::make_unique<AuthService>(time, time, service);
    awaitTask(again->restoreSession(nullptr));
    EXPECT_EQ(again->authState(), AuthService::AuthState::authenticated);
    EXPECT_EQ(again->tokenIdentifier(), QStringLiteral("user_stored"));
    EXPECT_EQ(provider.exchangesServed(), 0);
}

TEST_F(AuthSessionTest, ConcurrentCallersShareOneRefresh)
{
    store("access_token", provider.makeAccessToken(5));
    store("refresh_token", provider.issueRefreshToken());
    auto first = std::make_shared<std::optional<QString>>();
    auto second = std::make_shared<std::optional<QString>>();
    auto run = [](AuthService *a, std::shared_ptr<std::optional<QString>> out) -> QCoro::Task<void> {
        *out = co_await a->validAccessToken();
    };
    auto t1 = run(auth.get(), first);
    auto t2 = run(auth.get(), second);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first->has_value() && second->has_value(); }));
    EXPECT_EQ(server.requestCount(QStringLiteral("/user_management/authenticate")), 1);
    EXPECT_EQ(**first, **second);
    EXPECT_EQ(item("access_token"), **first);
    EXPECT_FALSE(auth->isAccessTokenExpiring(**first));
}

TEST_F(AuthSessionTest, IdentityFromReplyThenClaims)
{
    WorkOSAuthenticateResponse reply;
    reply.accessToken = provider.makeAccessToken(3600);
    reply.user = WorkOSUser{QStringLiteral("user_reply"), std::nullopt, QStringLiteral("  "), std::nullopt};
    awaitTask(auth->storeSession(reply));
    awaitTask(auth->resolveIdentity(reply, reply.accessToken));
    EXPECT_EQ(item("user_id"), QStringLiteral("user_reply"));
    EXPECT_EQ(item("profile_email"), QStringLiteral("ada@example.com")); // the reply had none: claims
    EXPECT_FALSE(item("profile_name").has_value());                     // blank names, no name claims
    EXPECT_FALSE(item("refresh_token").has_value());

    WorkOSAuthenticateResponse anonymous;
    anonymous.accessToken = QStringLiteral("opaque");
    EXPECT_THROW(awaitTask(auth->storeSession(anonymous)), AuthError);
}

TEST_F(AuthSessionTest, SignOutClearsTheSession)
{
    store("access_token", provider.makeAccessToken(3600));
    restore();
    ASSERT_EQ(auth->authState(), AuthService::AuthState::authenticated);
    awaitTask(auth->signOut());
    EXPECT_EQ(auth->authState(), AuthService::AuthState::unauthenticated);
    EXPECT_FALSE(auth->tokenIdentifier().has_value());
    EXPECT_FALSE(item("access_token").has_value());
    EXPECT_FALSE(item("user_id").has_value());

    // Nothing of the session reached a settings file.
    QDirIterator it(configHome.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("eyJ")) << qPrintable(f.fileName());
    }
}

namespace {
/// The same, in a process whose keyring the test can lock (private_keyring.sh).
class AuthSessionRefusingKeyringTest : public AuthSessionTest
{
};
} // namespace

TEST_F(AuthSessionRefusingKeyringTest, ASignOutTheKeyringRefusesSaysSoAndNoLaterLaunchRestoresTheSession)
{
    namespace Keyring = TestSupport::PrivateKeyring;
    if (!Keyring::isAvailable())
        GTEST_SKIP() << "needs a keyring of its own (private_keyring.sh)";
    const QString pendingKey = QString::fromLatin1(AuthService::kSessionRemovalPendingKey);
    store("access_token", provider.makeAccessToken(3600));
    store("refresh_token", provider.issueRefreshToken());
    restore();
    ASSERT_EQ(auth->authState(), AuthService::AuthState::authenticated);
    {
        const Keyring::Unlocker unlocker;
        ASSERT_TRUE(Keyring::lock());
        awaitTask(auth->signOut());
        EXPECT_EQ(auth->authState(), AuthService::AuthState::unauthenticated);
        EXPECT_EQ(auth->error(), QStringLiteral("You are signed out, but the keyring refused to delete the saved session. "
                                                "It will not be used again, and VELQ will try to delete it at the next launch."));
        EXPECT_TRUE(UserDefaults::open()->value(pendingKey).toBool());
    }

    // The next launch: a new process, the keyring working again and still holding the session.
    KeychainService::forgetMemoryCopies();
    ASSERT_TRUE(item("access_token").has_value());
    auto next = std::make_unique<AuthService>(time, time, service);
    awaitTask(next->restoreSession(nullptr));
    EXPECT_EQ(next->authState(), AuthService::AuthState::unauthenticated);
    EXPECT_TRUE(next->error().isEmpty());
    for (const char *account : {"access_token", "refresh_token", "user_id", "profile_email", "profile_name"})
        EXPECT_FALSE(item(account).has_value()) << account;
    EXPECT_FALSE(UserDefaults::open()->contains(pendingKey));
    EXPECT_EQ(provider.exchangesServed(), 0);

    // A new session stored in the keyring replaces one that could not be deleted.
    UserDefaults::open()->setValue(pendingKey, true);
    WorkOSAuthenticateResponse reply;
    reply.accessToken = provider.makeAccessToken(3600);
    reply.refreshToken = provider.issueRefreshToken();
    awaitTask(next->storeSession(reply));
    EXPECT_FALSE(UserDefaults::open()->contains(pendingKey));
    auto later = std::make_unique<AuthService>(time, time, service);
    awaitTask(later->restoreSession(nullptr));
    EXPECT_EQ(later->authState(), AuthService::AuthState::authenticated);
}

TEST_F(AuthSessionTest, TheSessionsTokensNeverReachALogLine)
{
    // Opaque tokens have none of the shapes the redaction knows by itself.
    store("access_token", QStringLiteral("opaque-session-token"));
    store("refresh_token", QStringLiteral("opaque-refresh-token"));
    store("user_id", QStringLiteral("user_stored"));
    restore();
    ASSERT_EQ(auth->authState(), AuthService::AuthState::authenticated);
    const QString line = QStringLiteral("backend said: bad token opaque-session-token / opaque-refresh-token");
    const QString scrubbed = Logging::scrubbed(line);
    EXPECT_FALSE(scrubbed.contains(QStringLiteral("opaque-session-token"))) << qPrintable(scrubbed);
    EXPECT_FALSE(scrubbed.contains(QStringLiteral("opaque-refresh-token"))) << qPrintable(scrubbed);
    awaitTask(auth->signOut());
    EXPECT_EQ(Logging::scrubbed(line), line);
}

} // namespace AuthServiceSessionTestFile
