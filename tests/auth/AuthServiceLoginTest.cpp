// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeIdentityProvider.h"
#include "HeadlessBrowser.h"
#include "ScopedConfiguration.h"
#include "VirtualTime.h"
#include "auth/AuthService.h"
#include "model/ModelContainer.h"
#include "model/OrganizationInvitePayload.h"
#include "model/User.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TestSupport::awaitTask;
using State = AuthService::AuthState;

namespace {

const QString kClient = QStringLiteral("client_LOGIN");

/// A browser the user closed at once: it opens and nothing comes back.
struct ClosedBrowser final : UrlOpener
{
    bool openUrl(const QUrl &) override { return true; }
};

/// Browser sign-in against the fake identity provider, over a real store file and a
/// keyring service of its own.
class AuthLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        config.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
        config.set("WORKOS_CLIENT_ID", kClient); // the token exchange reads it
        for (const char *key : {"WORKOS_AUTH_PROVIDER", "VITE_WORKOS_AUTH_PROVIDER", "WORKOS_DIRECT_FALLBACK_PROVIDER",
                                "VITE_WORKOS_DIRECT_FALLBACK_PROVIDER"})
            config.unset(key);
        ASSERT_TRUE(server.listen());
        config.set("VELQ_TEST_WORKOS_BASE_URL", server.baseUrl().toString());
        provider.setClock([this] { return time.now(); });
        ModelContainer::Options options;
        options.clock = &time;
        options.sleeper = &time;
        container = ModelContainer::open(dir.filePath(QStringLiteral("VELQ.store")), options);
        auth = std::make_unique<AuthService>(time, time, service);
        auth->setAttemptSettings(customScheme());
        // The provider knows every redirect the app registers, ports chosen at run time included.
        QObject::connect(auth.get(), &AuthService::pendingAuthorizationURLChanged, [this] {
            const QString redirect = QUrlQuery(auth->pendingAuthorizationURL())
                                         .queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
            if (!redirect.isEmpty())
                provider.allowRedirect(redirect);
        });
    }
    void TearDown() override
    {
        auth.reset();
        for (const char *account : {"access_token", "refresh_token", "user_id", "profile_email", "profile_name"})
            awaitTask(keychain.remove(QString::fromLatin1(account)));
    }

    static BrowserSignIn::AttemptSettings customScheme()
    {
        BrowserSignIn::AttemptSettings s;
        s.clientID = kClient;
        return s;
    }
    static BrowserSignIn::AttemptSettings loopback()
    {
        BrowserSignIn::AttemptSettings s = customScheme();
        s.redirectConfigured = true;
        s.primaryRedirectURI = QStringLiteral("http://127.0.0.1:0/callback");
        s.listeners.primaryRedirectURI = s.primaryRedirectURI;
        s.listeners.host = QStringLiteral("127.0.0.1");
        s.listeners.path = QStringLiteral("/callback");
        return s;
    }

    ModelContext &context() { return container->mainContext(); }
    bool loginEnds() { return TestSupport::waitUntil([this] { return !auth->isLoggingIn(); }, 60000); }
    QList<RecordedRequest> authorizeRequests() { return server.requests(QStringLiteral("/user_management/authorize")); }
    std::optional<QString> item(const char *account) { return awaitTask(keychain.get(QString::fromLatin1(account))); }
    /// Ports of the listeners the running attempt announced.
    QList<quint16> listenerPorts() const
    {
        QList<quint16> ports;
        for (const QString &uri : auth->pendingRedirectURI().split(QStringLiteral(" | "), Qt::SkipEmptyParts))
            ports.append(static_cast<quint16>(QUrl(uri).port()));
        return ports;
    }
    static bool portIsFree(quint16 port)
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, port);
    }
    void expectSignedIn()
    {
        EXPECT_EQ(auth->authState(), State::authenticated);
        EXPECT_FALSE(auth->isLoggingIn());
        EXPECT_EQ(auth->error(), QString());
        EXPECT_TRUE(auth->pendingAuthorizationURL().isEmpty());
        EXPECT_TRUE(auth->pendingRedirectURI().isEmpty());
        EXPECT_FALSE(auth->pendingAuthorizationContext().has_value());
        ASSERT_NE(auth->currentUser(), nullptr);
        EXPECT_EQ(auth->currentUser()->tokenIdentifier(), QStringLiteral("user_01FAKE"));
        EXPECT_TRUE(item("access_token").has_value());
        EXPECT_EQ(item("user_id"), QStringLiteral("user_01FAKE"));
    }

    TestSupport::ScopedConfiguration config;
    QTemporaryDir dir;
    TestSupport::VirtualTime time;
    FakeHttpServer server;
    FakeIdentityProvider provider{&server, kClient, {QStringLiteral("velqai://callback")}};
    std::unique_ptr<ModelContainer> container;
    const QString service = QStringLiteral("com.velq.ai.test.login.%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    KeychainService keychain{service};
    std::unique_ptr<AuthService> auth;
};

} // namespace

TEST_F(AuthLoginTest, HeadlessChromiumSignsInThroughTheLoopbackListener)
{
    ASSERT_FALSE(TestSupport::HeadlessBrowser::executable().isEmpty()) << "chromium is missing: run scripts/setup";
    TestSupport::HeadlessBrowser browser;
    auth->setUrlOpener(&browser);
    auth->setAttemptSettings(loopback());
    QList<quint16> ports;
    QObject::connect(auth.get(), &AuthService::pendingRedirectURIChanged, [&] {
        if (!auth->pendingRedirectURI().isEmpty())
            ports = listenerPorts();
    });

    QSignalSpy cameBack(auth.get(), &AuthService::browserSignInCompleted);
    auth->login(&context(), QStringLiteral("GoogleOAuth"));
    EXPECT_TRUE(auth->isLoggingIn());
    auth->login(&context(), QStringLiteral("GitHubOAuth")); // a second press does nothing
    ASSERT_TRUE(loginEnds());
    expectSignedIn();
    EXPECT_EQ(cameBack.count(), 1) << "the app's window is asked forward once the browser is done";

    ASSERT_EQ(authorizeRequests().size(), 1);
    const QUrlQuery sent = authorizeRequests().first().query;
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("provider")), QStringLiteral("authkit"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("login_hint"), QUrl::FullyDecoded), QStringLiteral("provider:google-oauth"));
    EXPECT_EQ(provider.exchangesServed(), 1);
    ASSERT_EQ(ports.size(), 1);
    EXPECT_TRUE(portIsFree(ports.first())) << "the listener must be stopped after the sign-in";
    ASSERT_TRUE(browser.waitAllFinished());
    EXPECT_TRUE(browser.lastPage().contains("Sign-in successful!"));
}

TEST_F(AuthLoginTest, CustomSchemeLinkFromTheDesktopSignsIn)
{
    QList<QUrl> links;
    TestSupport::RedirectFollower browser([&](const QUrl &url) {
        links.append(url);
        // A stray link first: another state, then no state at all. Neither ends the wait.
        auth->handleIncomingURL(QUrl(QStringLiteral("velqai://callback?code=stolen&state=0000")), &context());
        auth->handleIncomingURL(QUrl(QStringLiteral("velqai://callback?error=access_denied")), &context());
        EXPECT_TRUE(auth->isLoggingIn());
        auth->handleIncomingURL(url, &context());
    });
    auth->setUrlOpener(&browser);
    auth->login(&context());
    ASSERT_TRUE(loginEnds());
    expectSignedIn();
    EXPECT_EQ(QUrlQuery(authorizeRequests().first().query).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              QStringLiteral("velqai://callback"));

    // The same link again changes nothing.
    ASSERT_EQ(links.size(), 1);
    auth->handleIncomingURL(links.first(), &context());
    EXPECT_EQ(provider.exchangesServed(), 1);
    EXPECT_EQ(auth->authState(), State::authenticated);
}

TEST_F(AuthLoginTest, RecognisedRedirectFailureTriesTheNextProvider)
{
    TestSupport::RedirectFollower browser([&](const QUrl &url) { auth->handleIncomingURL(url, &context()); });
    auth->setUrlOpener(&browser);
    provider.denyNextAuthorization(QStringLiteral("We couldn't sign in with GoogleOAuth"));
    auth->login(&context(), QStringLiteral("GoogleOAuth"));
    ASSERT_TRUE(loginEnds());
    expectSignedIn();
    const auto requests = authorizeRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests.at(0).query.hasQueryItem(QStringLiteral("login_hint")));
    EXPECT_FALSE(requests.at(1).query.hasQueryItem(QStringLiteral("login_hint")));
    EXPECT_NE(requests.at(0).query.queryItemValue(QStringLiteral("state")),
              requests.at(1).query.queryItemValue(QStringLiteral("state")));
}

TEST_F(AuthLoginTest, FailuresEndTheLoginWithTheirText)
{
    TestSupport::RedirectFollower browser([&](const QUrl &url) { auth->handleIncomingURL(url, &context()); });
    auth->setUrlOpener(&browser);
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        int attempts;
        QString error;
    };
    const Case cases[] = {
        {"refused, not a redirect problem", [&] { provider.denyNextAuthorization(QStringLiteral("<b>denied</b>")); }, 1,
         QStringLiteral("Sign in failed: <b>denied</b>")},
        {"redirect problem on the last provider",
         [&] {
             provider.denyNextAuthorization(QStringLiteral("Couldn’t sign in"));
             QObject::connect(&server, &FakeHttpServer::requestReceived, auth.get(), [&](const RecordedRequest &r) {
                 if (r.path == QLatin1String("/user_management/authorize"))
                     provider.denyNextAuthorization(QStringLiteral("Couldn’t sign in"));
             });
         },
         2, QStringLiteral("Sign in failed: Couldn’t sign in")},
    };
    QSignalSpy cameBack(auth.get(), &AuthService::browserSignInCompleted);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        c.arrange();
        auth->login(&context(), QStringLiteral("GoogleOAuth"));
        ASSERT_TRUE(loginEnds());
        EXPECT_EQ(cameBack.count(), 0) << "a failed sign-in leaves the failure on the sign-in screen";
        EXPECT_EQ(authorizeRequests().size(), c.attempts);
        EXPECT_EQ(auth->authState(), State::unauthenticated);
        EXPECT_EQ(auth->error(), c.error);
        EXPECT_EQ(auth->currentUser(), nullptr);
        EXPECT_FALSE(auth->pendingAuthorizationContext().has_value());
        EXPECT_FALSE(item("access_token").has_value());
        EXPECT_EQ(provider.exchangesServed(), 0);
        QObject::disconnect(&server, &FakeHttpServer::requestReceived, auth.get(), nullptr);
    }
}

TEST_F(AuthLoginTest, TimeoutIsNotRetriedAndStopsTheListeners)
{
    ClosedBrowser browser;
    auth->setUrlOpener(&browser);
    auth->setAttemptSettings(loopback());
    auth->login(&context());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !auth->pendingAuthorizationURL().isEmpty(); }));
    const QList<quint16> ports = listenerPorts();
    ASSERT_EQ(ports.size(), 1);
    EXPECT_FALSE(portIsFree(ports.first()));
    time.advance(179s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(auth->isLoggingIn());
    time.advance(1s);
    ASSERT_TRUE(loginEnds());
    EXPECT_EQ(auth->error(), QStringLiteral("Sign in timed out. Please try again."));
    EXPECT_EQ(auth->authState(), State::unauthenticated);
    EXPECT_TRUE(portIsFree(ports.first()));
    // The last attempt's URL stays, so the user can see where it went.
    EXPECT_FALSE(auth->pendingAuthorizationURL().isEmpty());
}

TEST_F(AuthLoginTest, SignOutDuringTheWaitEndsTheLoginQuietly)
{
    for (const bool viaLoopback : {false, true}) {
        SCOPED_TRACE(viaLoopback ? "loopback" : "custom scheme");
        ClosedBrowser browser;
        auth->setUrlOpener(&browser);
        auth->setAttemptSettings(viaLoopback ? loopback() : customScheme());
        auth->login(&context());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !auth->pendingAuthorizationURL().isEmpty(); }));
        const QList<quint16> ports = viaLoopback ? listenerPorts() : QList<quint16>{};
        awaitTask(auth->signOut());
        EXPECT_FALSE(auth->isLoggingIn());
        EXPECT_EQ(auth->authState(), State::unauthenticated);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(auth->error(), QString());
        for (const quint16 port : ports)
            EXPECT_TRUE(portIsFree(port));
        EXPECT_EQ(time.pendingSleeps(), 0);
    }
}

TEST_F(AuthLoginTest, ASignOutOrANewerLoginDuringTheCodeExchangeWins)
{
    for (const bool newerLogin : {false, true}) {
        SCOPED_TRACE(newerLogin ? "signed out, then a newer login" : "signed out");
        const int served = provider.exchangesServed();
        TestSupport::RedirectFollower browser([&](const QUrl &url) { auth->handleIncomingURL(url, &context()); });
        ClosedBrowser closed;
        auth->setUrlOpener(&browser);
        // The user signs out the moment the app sends the code to the identity provider.
        QObject::connect(&server, &FakeHttpServer::requestReceived, auth.get(), [&](const RecordedRequest &r) {
            if (r.path != QLatin1String("/user_management/authenticate"))
                return;
            auto signingOut = auth->signOut();
            Q_UNUSED(signingOut)
            if (newerLogin) {
                auth->setUrlOpener(&closed);
                auth->login(&context());
            }
        });
        auth->login(&context());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return provider.exchangesServed() == served + 1; }));
        const std::optional<PendingAuthorizationContext> newer = auth->pendingAuthorizationContext();
        // The reply has come back once the request's time limit is no longer waited on.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return time.pendingSleeps() == (newerLogin ? 1 : 0); }));
        // The old login would now store the tokens and sign in; give it every chance to.
        EXPECT_FALSE(TestSupport::waitUntil([&] { return auth->authState() != State::unauthenticated; }, 2000));
        EXPECT_EQ(auth->currentUser(), nullptr);
        EXPECT_FALSE(auth->tokenIdentifier().has_value());
        EXPECT_FALSE(item("access_token").has_value());
        EXPECT_FALSE(item("user_id").has_value());
        EXPECT_EQ(auth->error(), QString());
        EXPECT_EQ(auth->isLoggingIn(), newerLogin);
        if (newerLogin) {
            // The newer login still waits for its own callback, its state untouched.
            EXPECT_TRUE(newer.has_value());
            EXPECT_EQ(auth->pendingAuthorizationContext(), newer);
            EXPECT_FALSE(auth->pendingAuthorizationURL().isEmpty());
            awaitTask(auth->signOut());
        }
        QObject::disconnect(&server, &FakeHttpServer::requestReceived, auth.get(), nullptr);
    }
}

TEST_F(AuthLoginTest, AConfiguredRedirectOfTheAppsSchemeIsHeardAtItsOwnHostAndPath)
{
    BrowserSignIn::AttemptSettings settings = customScheme();
    settings.redirectConfigured = true;
    settings.primaryRedirectURI = QStringLiteral("velqai://auth/done");
    auth->setAttemptSettings(settings);
    QList<QUrl> links;
    TestSupport::RedirectFollower browser([&](const QUrl &url) {
        links.append(url);
        auth->handleIncomingURL(url, &context());
    });
    auth->setUrlOpener(&browser);
    auth->login(&context());
    // Nothing but the callback ends this wait: virtual time stands still.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !auth->isLoggingIn(); })) << "the callback was not heard";
    expectSignedIn();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().host(), QStringLiteral("auth"));
    EXPECT_EQ(QUrlQuery(authorizeRequests().first().query).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              settings.primaryRedirectURI);
    EXPECT_EQ(provider.exchangesServed(), 1);

    // While nothing waits, a link there is no sign-in and no invite.
    auth->handleIncomingURL(links.first(), &context());
    EXPECT_EQ(provider.exchangesServed(), 1);
    EXPECT_FALSE(auth->hasPendingInvite());
}

TEST_F(AuthLoginTest, NothingStartsWithoutAClientOrABrowser)
{
    BrowserSignIn::AttemptSettings noClient = customScheme();
    noClient.clientID.clear();
    auth->setAttemptSettings(noClient);
    int loggingInChanges = 0;
    QObject::connect(auth.get(), &AuthService::isLoggingInChanged, [&] { ++loggingInChanges; });
    auth->login(&context());
    EXPECT_EQ(loggingInChanges, 0);
    EXPECT_EQ(auth->authState(), State::unauthenticated);
    EXPECT_EQ(auth->error(), QStringLiteral("Missing WorkOS client ID. Check WORKOS_CLIENT_ID in your environment."));

    // No browser: the attempt fails at once and its listeners go.
    auth->setAttemptSettings(loopback());
    QList<quint16> ports;
    QObject::connect(auth.get(), &AuthService::pendingRedirectURIChanged, [&] {
        if (!auth->pendingRedirectURI().isEmpty())
            ports = listenerPorts();
    });
    auth->login(&context());
    ASSERT_TRUE(loginEnds());
    EXPECT_EQ(auth->error(), QStringLiteral("Could not open browser for sign in."));
    ASSERT_EQ(ports.size(), 1);
    EXPECT_TRUE(portIsFree(ports.first()));

    auth->openPendingAuthorizationURL();
    EXPECT_EQ(auth->error(), QStringLiteral("Could not open browser for sign in."));
    EXPECT_TRUE(auth->canOpenAuthSettings());
    auth->openAuthSettings();
    EXPECT_EQ(auth->error(),
              QStringLiteral("Couldn’t open WorkOS auth settings URL. Copy it from the debug log and open manually."));
}

TEST_F(AuthLoginTest, IncomingLinksOtherThanCallbacks)
{
    OrganizationInvitePayload invite;
    invite.organizationName = QStringLiteral("Acme <Hiring>");
    auth->handleIncomingURL(invite.inviteURL(), &context());
    EXPECT_TRUE(auth->hasPendingInvite());
    EXPECT_EQ(auth->inviteStatusMessage(), QStringLiteral("Invite received for Acme <Hiring>. Sign in to join."));

    auth->dismissPendingInvite();
    for (const char *ignored : {"velqai://settings", "https://example.com/invite?org=x", "velqai://invite"}) {
        SCOPED_TRACE(ignored);
        auth->handleIncomingURL(QUrl(QString::fromLatin1(ignored)), &context());
        EXPECT_FALSE(auth->hasPendingInvite());
    }
    // A callback while no sign-in waits changes nothing.
    auth->handleIncomingURL(QUrl(QStringLiteral("VELQAI://CALLBACK?code=c&state=s")), &context());
    EXPECT_EQ(auth->authState(), State::unknown);
    EXPECT_EQ(provider.exchangesServed(), 0);
}
