// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeIdentityProvider.h"
#include "HeadlessBrowser.h"
#include "VirtualTime.h"
#include "auth/AuthError.h"
#include "auth/BrowserSignIn.h"
#include "auth/WorkOSTokenExchange.h"

#include <QTcpServer>
#include <QUrlQuery>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace SignInAttemptTestFile {

using namespace std::chrono_literals;
using namespace BrowserSignIn;
using TestSupport::awaitTask;

namespace {

const QString kClient = QStringLiteral("client_TEST");

/// A browser the user closed at once: it opens and nothing comes back.
struct ClosedBrowser final : UrlOpener
{
    // Reports success, so authorize() goes on to wait for a callback that never comes, until its
    // time limit ends the wait.
    bool openUrl(const QUrl &) override { return true; }
};

// Returns the kind of AuthError that f throws, or nullopt if f returns normally. Exceptions of
// other types pass through and fail the test.
std::optional<AuthError::Kind> authErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AuthError &e) {
        return e.kind();
    }
    return std::nullopt;
}

class SignInAttemptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server must be listening before its address is read on the next line. A fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(server.listen());
        qputenv("VELQ_TEST_WORKOS_BASE_URL", server.baseUrl().toEncoded());
        hooks.redirectChosen = [this](const QString &uri) { redirects.append(uri); };
        hooks.contextChosen = [this](const PendingAuthorizationContext &c) {
            contexts.append(c);
            provider.allowRedirect(c.redirectURI); // registered with the provider, as the real one is
        };
        hooks.authorizationURLBuilt = [this](const QUrl &url) { authorizeUrls.append(url); };
    }
    // Environment variables belong to the whole process, so leaving this one set would point later
    // tests at a server that is gone.
    void TearDown() override { qunsetenv("VELQ_TEST_WORKOS_BASE_URL"); }

    static AttemptSettings loopback(const QString &primary = QStringLiteral("http://127.0.0.1:0/callback"))
    {
        AttemptSettings s;
        s.clientID = kClient;
        s.redirectConfigured = true;
        s.primaryRedirectURI = primary;
        const auto target = CallbackListenerSet::parseLoopbackRedirect(primary);
        s.listeners.primaryRedirectURI = primary;
        s.listeners.host = target ? target->host : QStringLiteral("127.0.0.1");
        s.listeners.port = target ? target->port : 11437;
        s.listeners.path = target ? target->path : QStringLiteral("/callback");
        return s;
    }
    static AttemptSettings customScheme()
    {
        AttemptSettings s;
        s.clientID = kClient;
        return s;
    }

    /// Trades the callback's code, as the service does next.
    WorkOSAuthenticateResponse exchange(const AuthorizedCallback &cb)
    {
        // Must come first: it throws when the code is missing or empty, which is what makes
        // dereferencing the optional code below valid. The verifier and redirect URI have to be
        // those of the same attempt, since OAuth ties the code to both.
        validateCallback(cb.result, cb.state);
        return awaitTask(WorkOSTokenExchange::exchange(
            AuthorizationCodeGrant{*cb.result.payload.code, cb.codeVerifier, cb.result.redirectURI}, kClient));
    }

    TestSupport::VirtualTime time;
    FakeHttpServer server;
    // Declared after the server whose address it takes. The custom-scheme redirect is registered
    // from the start; loopback ones are added by the contextChosen hook.
    FakeIdentityProvider provider{&server, kClient, {QStringLiteral("velqai://callback")}};
    UrlSchemeCallbackWait urlSchemeWait{time};
    AttemptHooks hooks;
    QStringList redirects;
    QList<PendingAuthorizationContext> contexts;
    QList<QUrl> authorizeUrls;
};

} // namespace

TEST_F(SignInAttemptTest, HeadlessChromiumFollowsTheProviderIntoTheListener)
{
    ASSERT_FALSE(TestSupport::HeadlessBrowser::executable().isEmpty()) << "chromium is missing: run scripts/setup";
    TestSupport::HeadlessBrowser browser;
    browser.refuseNext(1); // the desktop says no once; the second try opens it

    // A real Chromium has to start and load pages, hence the 60-second guard.
    const AuthorizedCallback cb = awaitTask(
        authorize(loopback(), QStringLiteral("GoogleOAuth"), &browser, &time, &urlSchemeWait, {}, hooks), 60000);
    ASSERT_EQ(cb.bindings.size(), 1u);
    // The address really bound. The redirect hook, the pending context and the callback result
    // must all carry this same string, because the token exchange sends it again.
    const QString redirect = cb.bindings.front().redirectURI;
    EXPECT_EQ(redirects, QStringList{redirect});
    ASSERT_EQ(contexts.size(), 1);
    EXPECT_EQ(contexts.first().state, cb.state);
    EXPECT_EQ(contexts.first().redirectURI, redirect);
    EXPECT_EQ(cb.result.redirectURI, redirect);
    EXPECT_EQ(cb.result.payload.state, cb.state);
    // Only launched processes are counted, so the refused first request does not show up here.
    EXPECT_EQ(browser.opened(), 1);

    const WorkOSAuthenticateResponse tokens = exchange(cb);
    EXPECT_FALSE(tokens.accessToken.isEmpty());
    EXPECT_EQ(provider.exchangesServed(), 1);
    // The DOM is printed by the browser process, so it is read only after that process has
    // finished.
    ASSERT_TRUE(browser.waitAllFinished());
    EXPECT_TRUE(browser.lastPage().contains("Sign-in successful!"));
    CallbackListenerSet::stopAll(cb.bindings);
}

TEST_F(SignInAttemptTest, FragmentValuesAreRelayedByTheProbePage)
{
    ASSERT_FALSE(TestSupport::HeadlessBrowser::executable().isEmpty()) << "chromium is missing: run scripts/setup";
    LoopbackCallbackServer listener(time);
    const quint16 port = listener.start(QStringLiteral("127.0.0.1"), 0);
    TestSupport::HeadlessBrowser browser;
    // A browser never sends the fragment to the server, so the listener first sees a bare
    // /callback and answers with the probe page, whose script passes the values on. arg() fills
    // only the lowest-numbered marker, %1, so "%2B" survives in the URL and later decodes to the
    // "+" in "frag+1".
    browser.openUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/callback#code=frag%2B1&state=xyz").arg(port)));
    const LoopbackCallbackPayload p = awaitTask(listener.waitForCallback(), 60000);
    EXPECT_EQ(p.code, QStringLiteral("frag+1"));
    EXPECT_EQ(p.state, QStringLiteral("xyz"));
    ASSERT_TRUE(browser.waitAllFinished());
    EXPECT_TRUE(browser.lastPage().contains("Sign-in successful!"));
}

TEST_F(SignInAttemptTest, CustomSchemeRouteThroughTheDesktop)
{
    // The provider redirects to velqai://callback; the desktop hands that link to the app.
    TestSupport::RedirectFollower browser([this](const QUrl &url) {
        // Plays the part of the desktop handing the link to the app: the URL is parsed and given
        // to the wait that authorize() is holding open.
        urlSchemeWait.deliver(LoopbackCallbackPayload::fromCallbackURL(url));
    });
    const AuthorizedCallback cb =
        awaitTask(authorize(customScheme(), {}, &browser, &time, &urlSchemeWait, {}, hooks));
    // No listener is bound on this route, so there is nothing to stop afterwards.
    EXPECT_TRUE(cb.bindings.empty());
    EXPECT_EQ(redirects, QStringList{QStringLiteral("velqai://callback")});
    EXPECT_EQ(cb.result.redirectURI, QStringLiteral("velqai://callback"));
    // The attempt was given an empty provider name, and the authorization URL then asks for
    // "authkit".
    EXPECT_EQ(QUrlQuery(authorizeUrls.first()).queryItemValue(QStringLiteral("provider")), QStringLiteral("authkit"));
    EXPECT_FALSE(exchange(cb).accessToken.isEmpty());
}

TEST_F(SignInAttemptTest, ConfiguredRedirectIsRoutedByItsScheme)
{
    // A "velqai" native redirect waits on the custom scheme; it never tries to bind "callback".
    AttemptSettings s = customScheme();
    s.redirectConfigured = true;
    s.primaryRedirectURI = QStringLiteral("velqai://callback");
    // A configured redirect is not enough to choose the loopback route: the scheme decides, and
    // both http loopback addresses below do take it.
    EXPECT_FALSE(s.usesLoopback());
    EXPECT_TRUE(loopback().usesLoopback());
    EXPECT_TRUE(loopback(QStringLiteral("http://[::1]:0/callback")).usesLoopback());

    TestSupport::RedirectFollower browser([this](const QUrl &url) {
        urlSchemeWait.deliver(LoopbackCallbackPayload::fromCallbackURL(url));
    });
    const AuthorizedCallback cb = awaitTask(authorize(s, {}, &browser, &time, &urlSchemeWait, {}, hooks));
    EXPECT_TRUE(cb.bindings.empty());
    EXPECT_EQ(cb.result.redirectURI, QStringLiteral("velqai://callback"));
}

TEST_F(SignInAttemptTest, Ipv6LoopbackRedirectListensOnIpv6)
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0))
        GTEST_SKIP() << "no ::1 on this machine";
    // The callback can stay empty because the redirect leads to an http address: the follower
    // requests it from the listener itself and has no app link to hand over.
    TestSupport::RedirectFollower browser([](const QUrl &) {});
    const AuthorizedCallback cb = awaitTask(
        authorize(loopback(QStringLiteral("http://[::1]:0/callback")), {}, &browser, &time, &urlSchemeWait, {}, hooks));
    // The brackets around the IPv6 host are kept, and port 0 is replaced by the port really bound.
    EXPECT_EQ(cb.result.redirectURI, QStringLiteral("http://[::1]:%1/callback").arg(cb.bindings.front().callbackServer->port()));
    EXPECT_FALSE(exchange(cb).accessToken.isEmpty());
    CallbackListenerSet::stopAll(cb.bindings);
}

TEST_F(SignInAttemptTest, RefusedAuthorizationCarriesTheProviderText)
{
    provider.denyNextAuthorization(QStringLiteral("We couldn't sign in <you>"));
    TestSupport::RedirectFollower browser([](const QUrl &) {});
    // A refusal still counts as a callback, so authorize() returns normally; it is
    // validateCallback that turns it into an error.
    const AuthorizedCallback cb =
        awaitTask(authorize(loopback(), {}, &browser, &time, &urlSchemeWait, {}, hooks));
    try {
        validateCallback(cb.result, cb.state);
        FAIL() << "accepted a refused authorization";
    } catch (const AuthError &e) {
        EXPECT_EQ(e.kind(), AuthError::Kind::providerDeniedAuthorization);
        // The provider's text keeps its angle brackets, as this is a plain message and not a page.
        EXPECT_EQ(e.errorDescription(), QStringLiteral("Sign in failed: We couldn't sign in <you>"));
        EXPECT_TRUE(isRetryableLoginError(std::current_exception()));
    }
    CallbackListenerSet::stopAll(cb.bindings);
}

TEST_F(SignInAttemptTest, FailuresStopTheListeners)
{
    // No browser at all.
    TestSupport::HeadlessBrowser noBrowser;
    // One refusal is survived by a second try, as the Chromium test shows, so it takes two to make
    // the attempt fail.
    noBrowser.refuseNext(2);
    QList<quint16> ports;
    // Replaces the fixture's recorder to keep each attempt's port, so the ports can be probed at
    // the end.
    hooks.redirectChosen = [&](const QString &uri) { ports.append(QUrl(uri).port()); };
    EXPECT_EQ(authErrorOf([&] { awaitTask(authorize(loopback(), {}, &noBrowser, &time, &urlSchemeWait, {}, hooks)); }),
              AuthError::Kind::unableToOpenBrowser);

    // No callback within the time limit: not retried, listeners gone.
    ClosedBrowser closed;
    auto running = std::make_shared<std::optional<AuthError::Kind>>();
    // A coroutine lambda without captures: captures would live in the lambda object and not in the
    // coroutine frame, so everything is passed by value or as a pointer to something that outlives
    // the wait.
    auto waitFor = [](AttemptSettings s, UrlOpener *o, TestSupport::VirtualTime *t, UrlSchemeCallbackWait *w,
                      AttemptHooks h, std::shared_ptr<std::optional<AuthError::Kind>> out) -> QCoro::Task<void> {
        try {
            co_await authorize(s, {}, o, t, w, {}, h);
        } catch (const AuthError &e) {
            *out = e.kind();
        }
    };
    auto task = waitFor(loopback(), &closed, &time, &urlSchemeWait, hooks, running);
    // Lets the attempt move on through its pending events before the clock jumps.
    QCoreApplication::processEvents();
    time.advance(std::chrono::seconds(kCallbackTimeoutSeconds));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return running->has_value(); }));
    EXPECT_EQ(**running, AuthError::Kind::loginTimedOut);

    // One port for each authorize() call. The two refused opens shared a single listener, so a
    // third entry would mean that an attempt had bound another one.
    ASSERT_EQ(ports.size(), 2);
    for (const quint16 port : ports) {
        QTcpServer rebind; // the listeners' ports are free again
        // Binding succeeds only if the attempt's listener has let go of the port.
        EXPECT_TRUE(rebind.listen(QHostAddress::LocalHost, port)) << port;
    }
}

TEST(SignInCallbackChecks, InOrder)
{
    const QString loop = QStringLiteral("http://127.0.0.1:1420/callback");
    struct Case
    {
        const char *name;
        CallbackResult result;
        // nullopt means validateCallback must accept the callback.
        std::optional<AuthError::Kind> expected;
    };
    const std::optional<QString> none;
    auto s = [](const char *t) { return std::optional<QString>(QString::fromLatin1(t)); };
    // The cases pin down which error is reported when several apply: a refusal or the backend path
    // first, then the state, then the code. A wrong state with no code is therefore reported as a
    // state error. Empty values count as missing.
    const Case cases[] = {
        {"complete", {{s("c"), s("ST"), none, none}, loop}, std::nullopt},
        {"backend path in any case", {{s("c"), s("ST"), none, none}, "http://localhost:3000/API/v1/auth/CALLBACK"},
         AuthError::Kind::providerDeniedAuthorization},
        {"error wins over code and state", {{s("c"), s("ST"), s("access_denied"), none}, loop},
         AuthError::Kind::providerDeniedAuthorization},
        {"no state", {{s("c"), none, none, none}, loop}, AuthError::Kind::missingAuthorizationState},
        {"empty state", {{s("c"), s(""), none, none}, loop}, AuthError::Kind::missingAuthorizationState},
        {"other state, no code", {{none, s("XX"), none, none}, loop}, AuthError::Kind::invalidAuthorizationState},
        {"no code", {{none, s("ST"), none, none}, loop}, AuthError::Kind::missingAuthorizationCode},
        {"empty code", {{s(""), s("ST"), none, none}, loop}, AuthError::Kind::missingAuthorizationCode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(authErrorOf([&] { validateCallback(c.result, QStringLiteral("ST")); }), c.expected);
    }
}

} // namespace SignInAttemptTestFile
