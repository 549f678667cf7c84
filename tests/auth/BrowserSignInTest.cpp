// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "FakeIdentityProvider.h"
#include "auth/AuthError.h"
#include "auth/BrowserSignIn.h"
#include "auth/Pkce.h"
#include "platform/core/HttpClient.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace BrowserSignInTestFile {

using namespace std::chrono_literals;
using namespace BrowserSignIn;

namespace {

const QString kClient = QStringLiteral("client_TEST");

// Returns the query items decoded and in URL order, so a list comparison checks order, values and
// repeats together.
QList<std::pair<QString, QString>> items(const QUrl &url)
{
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

// Takes the URL by value because a coroutine keeps its parameters in its own frame; a reference
// could dangle once the task suspends.
QCoro::Task<HttpResponse> follow(QUrl url)
{
    QNetworkRequest request(url);
    // With redirects followed, the reply would come from the callback address, where this test
    // runs no server, and the 302 with its Location header would be lost.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    co_return co_await HttpClient::send(request, "GET", {}, 20s);
}

} // namespace

TEST(BrowserSignIn, AttemptList)
{
    struct Case
    {
        const char *explicitProvider, *configured, *fallback;
        QStringList expected;
    };
    // The order is explicit, configured, fallback, then authkit if nothing named it yet. Names are
    // trimmed, blank ones dropped, and repeats found without regard to case, with the first
    // spelling kept: "  googleoauth \n" stays "googleoauth" and swallows the later "GoogleOAuth".
    const Case cases[] = {
        {"", "authkit", "GoogleOAuth", {"authkit", "GoogleOAuth"}},
        {"GoogleOAuth", "authkit", "GoogleOAuth", {"GoogleOAuth", "authkit"}},
        {"  googleoauth \n", "authkit", "GoogleOAuth", {"googleoauth", "authkit"}},
        {"GitHubOAuth", "AUTHKIT", " ", {"GitHubOAuth", "AUTHKIT"}},
        {"sso_conn_1", "GoogleOAuth", "GoogleOAuth", {"sso_conn_1", "GoogleOAuth", "authkit"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.explicitProvider);
        EXPECT_EQ(attemptList(QString::fromUtf8(c.explicitProvider), QString::fromUtf8(c.configured),
                              QString::fromUtf8(c.fallback)),
                  c.expected);
    }
}

TEST(BrowserSignIn, StateIsThirtyTwoHexDigitsAndFresh)
{
    const QString a = makeState(), b = makeState();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(a).hasMatch()) << a.toStdString();
    // Guards against a constant: a fixed string could pass the pattern above, but two random
    // 128-bit values practically never match.
    EXPECT_NE(a, b);
}

TEST(BrowserSignIn, AuthorizeUrlIsAcceptedByTheProvider)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    // Must follow listen(), because the base URL contains the port the server was given, and must
    // precede building the URL that is sent to it.
    qputenv("VELQ_TEST_WORKOS_BASE_URL", server.baseUrl().toEncoded());
    const QString redirect = QStringLiteral("http://127.0.0.1:1420/callback");
    FakeIdentityProvider provider(&server, kClient, {redirect});

    // The verifier is dropped because this test stops at the authorization code and never
    // exchanges it for tokens.
    const QString challenge = pkceCodeChallenge(pkceCodeVerifier());
    const QString state = makeState();
    const QUrl url = buildAuthorizationURL(kClient, redirect, state, challenge, QStringLiteral("GoogleOAuth"));
    EXPECT_EQ(url.path(), QStringLiteral("/user_management/authorize"));
    using Item = std::pair<QString, QString>;
    // GoogleOAuth is not sent as the provider: that item stays "authkit", and the choice travels
    // in login_hint as "provider:google-oauth".
    EXPECT_EQ(items(url), (QList<Item>{{"client_id", kClient},
                                       {"redirect_uri", redirect},
                                       {"response_type", "code"},
                                       {"provider", "authkit"},
                                       {"state", state},
                                       {"code_challenge", challenge},
                                       {"code_challenge_method", "S256"},
                                       {"screen_hint", "sign-in"},
                                       {"login_hint", "provider:google-oauth"}}));

    const HttpResponse reply = TestSupport::awaitTask(follow(url));
    // Stops here on any other status, since the checks below read a Location header that only a
    // redirect has; the body is printed to show the reason.
    ASSERT_EQ(reply.status, 302) << reply.body.constData();
    const QUrl location = QUrl::fromEncoded(reply.header("Location"));
    // The provider adds code and state to the query, so it is cut off before comparing with the
    // plain redirect URI.
    EXPECT_EQ(location.adjusted(QUrl::RemoveQuery).toString(), redirect);
    EXPECT_EQ(QUrlQuery(location).queryItemValue(QStringLiteral("state")), state);
    EXPECT_FALSE(QUrlQuery(location).queryItemValue(QStringLiteral("code")).isEmpty());
    qunsetenv("VELQ_TEST_WORKOS_BASE_URL");
}

TEST(BrowserSignIn, ProviderItemAndLoginHint)
{
    struct Case
    {
        const char *provider, *item, *hint; // hint nullptr: none
    };
    // A blank or padded "authkit" gives no hint. The known OAuth names become a lower-case hint,
    // with a hyphen only where "OAuth" was capitalised: "GitHubOAuth" gives "github-oauth",
    // "googleoauth" stays whole. Another id, such as a connection, goes into the provider item
    // itself.
    for (const Case &c : {Case{"", "authkit", nullptr}, Case{" authkit ", "authkit", nullptr},
                          Case{"googleoauth", "authkit", "provider:googleoauth"},
                          Case{"GitHubOAuth", "authkit", "provider:github-oauth"},
                          Case{"MicrosoftOAuth", "authkit", "provider:microsoft-oauth"},
                          Case{"conn_01&x=1", "conn_01&x=1", nullptr}}) {
        SCOPED_TRACE(c.provider);
        const QUrlQuery q(buildAuthorizationURL(kClient, QStringLiteral("velqai://callback"), QStringLiteral("S"),
                                                QStringLiteral("C"), QString::fromLatin1(c.provider)));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("provider"), QUrl::FullyDecoded), QString::fromLatin1(c.item));
        // Presence is checked separately, because queryItemValue() returns an empty string for a
        // missing item as well as for an empty one.
        EXPECT_EQ(q.hasQueryItem(QStringLiteral("login_hint")), c.hint != nullptr);
        if (c.hint) {
            EXPECT_EQ(q.queryItemValue(QStringLiteral("login_hint"), QUrl::FullyDecoded), QString::fromLatin1(c.hint));
        }
        // The "&" inside "conn_01&x=1" must be percent-encoded; left raw, it would split the value
        // and add an item "x" to the request.
        EXPECT_FALSE(q.hasQueryItem(QStringLiteral("x")));
    }
}

TEST(BrowserSignIn, OnlyRecognisedRedirectProblemsAreRetried)
{
    auto denied = [](const char *message) {
        return std::make_exception_ptr(AuthError::providerDeniedAuthorization(QString::fromUtf8(message)));
    };
    // Covers the curly and the straight apostrophe, differing case, and phrases inside longer
    // text. The WorkOS/AuthKit text is how the message begins that a callback race gives when it
    // times out on the backend path.
    for (const char *retried : {"We Couldn’t sign in with that account", "COULDN'T SIGN IN", "invalid_redirect_uri_configuration",
                                "WorkOS/AuthKit redirected to backend callback without code/state. Update …",
                                "SSO error page before callback", "an error page before callback"}) {
        SCOPED_TRACE(retried);
        EXPECT_TRUE(isRetryableLoginError(denied(retried)));
    }
    // This has the same error kind as the retried ones, so the kind alone is not enough.
    EXPECT_FALSE(isRetryableLoginError(denied("access_denied")));
    EXPECT_FALSE(isRetryableLoginError(std::make_exception_ptr(AuthError::loginTimedOut())));
    EXPECT_FALSE(isRetryableLoginError(std::make_exception_ptr(AuthError::invalidAuthorizationState())));
    // Here the wording matches but the kind does not, and in the next check the exception is no
    // AuthError at all; both must be refused.
    EXPECT_FALSE(isRetryableLoginError(std::make_exception_ptr(AuthError::tokenExchangeFailed(QStringLiteral("couldn't sign in")))));
    EXPECT_FALSE(isRetryableLoginError(std::make_exception_ptr(std::runtime_error("couldn't sign in"))));
}

} // namespace BrowserSignInTestFile
