// SPDX-License-Identifier: MIT
// Connecting a mailbox: the authorize URL, the token endpoint's replies, the redirects the
// listener is sent, the time limit, and the whole flow through a real browser against the
// providers' fakes.
#include "../auth/HeadlessBrowser.h"
#include "../auth/RawHttpClient.h"
#include "AwaitTask.h"
#include "FakeMailProviders.h"
#include "VirtualTime.h"
#include "auth/LoopbackCallbackServer.h"
#include "integrations/InboxOAuth.h"
#include "platform/core/UrlOpener.h"

#include <QTcpServer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace InboxOAuthTestFile {

using namespace std::chrono_literals;
using TestSupport::awaitTask;

namespace {

/// The desktop's URL opener, as far as the flow can tell: it records what it is asked to
/// open and can refuse.
class RecordingOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        ++asked;
        if (refusals > 0) {
            --refusals;
            return false;
        }
        opened.append(url);
        return true;
    }
    [[nodiscard]] quint16 listenerPort() const
    {
        return quint16(QUrl(QUrlQuery(opened.constLast()).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded))
                           .port());
    }
    [[nodiscard]] QString state() const
    {
        return QUrlQuery(opened.constLast()).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    }
    int asked = 0;
    int refusals = 0;
    QList<QUrl> opened;
};

ProviderOAuthConfig config(InboxProvider provider, const FakeHttpServer &server, const QString &secret)
{
    ProviderOAuthConfig c;
    c.provider = provider;
    c.clientID = QStringLiteral("client+1&x");
    c.clientSecret = secret;
    const bool gmail = provider == InboxProvider::gmail;
    c.authorizationEndpoint = server.baseUrl().resolved(QUrl(gmail ? QStringLiteral("/o/oauth2/v2/auth")
                                                                   : QStringLiteral("/common/oauth2/v2.0/authorize")));
    c.tokenEndpoint =
        server.baseUrl().resolved(QUrl(gmail ? QStringLiteral("/token") : QStringLiteral("/common/oauth2/v2.0/token")));
    c.callbackHost = QStringLiteral("127.0.0.1");
    c.callbackPort = 0; // a free port; the redirect URI follows it
    c.redirectURI = gmail ? QStringLiteral("http://127.0.0.1:0/inbox/google/callback")
                          : QStringLiteral("http://127.0.0.1:0/inbox/outlook/callback");
    c.scope = gmail ? QStringLiteral("https://www.googleapis.com/auth/gmail.readonly") : QStringLiteral("offline_access Mail.Read");
    c.includeScopeInTokenRequest = !gmail;
    if (gmail)
        c.authorizationExtras = {{QStringLiteral("access_type"), QStringLiteral("offline")},
                                 {QStringLiteral("prompt"), QStringLiteral("consent")},
                                 {QStringLiteral("include_granted_scopes"), QStringLiteral("true")}};
    else
        c.authorizationExtras = {{QStringLiteral("response_mode"), QStringLiteral("query")}};
    return c;
}

bool portIsFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress(QHostAddress::LocalHost), port);
}

template<typename T>
struct Running
{
    explicit Running(QCoro::Task<T> task)
        : outcome(std::make_shared<TestSupport::detail::Outcome<T>>())
        , runner(TestSupport::detail::runInto<T>(std::move(task), outcome))
    {
    }
    bool finish() { return TestSupport::waitUntil([this] { return outcome->done; }, 30000); }
    /// The description of what the flow threw; empty when it succeeded.
    QString failure() const
    {
        if (!outcome->error)
            return {};
        try {
            std::rethrow_exception(outcome->error);
        } catch (const InboxOAuthError &e) {
            return e.errorDescription();
        } catch (const LoopbackCallbackServer::ServerError &e) {
            return e.errorDescription();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    }
    std::shared_ptr<TestSupport::detail::Outcome<T>> outcome;
    QCoro::Task<void> runner;
};

} // namespace

TEST(InboxOAuth, AuthorizationUrlsCarryEachProvidersItemsInOrder)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    using Items = QStringList;
    const struct
    {
        InboxProvider provider;
        Items names;
    } cases[] = {
        {InboxProvider::gmail,
         {"client_id", "redirect_uri", "response_type", "scope", "state", "code_challenge", "code_challenge_method",
          "access_type", "prompt", "include_granted_scopes"}},
        {InboxProvider::outlook,
         {"client_id", "redirect_uri", "response_type", "scope", "state", "code_challenge", "code_challenge_method",
          "response_mode"}},
    };
    for (const auto &c : cases) {
        const ProviderOAuthConfig cfg = config(c.provider, server, {});
        const QUrl url = InboxOAuth::makeAuthorizationURL(cfg, QStringLiteral("STATE"), QStringLiteral("challenge"));
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        QStringList names;
        for (const auto &item : items)
            names.append(item.first);
        EXPECT_EQ(names, c.names);
        // Values reach the provider as they stand: "+" and "&" in the client ID too.
        EXPECT_EQ(items.at(0).second, QStringLiteral("client+1&x"));
        EXPECT_EQ(items.at(3).second, cfg.scope);
        EXPECT_EQ(items.at(6).second, QStringLiteral("S256"));
        EXPECT_EQ(items.constLast().second, c.provider == InboxProvider::gmail ? QStringLiteral("true") : QStringLiteral("query"));
    }

    ProviderOAuthConfig broken = config(InboxProvider::gmail, server, {});
    broken.authorizationEndpoint = QUrl(QStringLiteral("no scheme"));
    EXPECT_THROW((void)InboxOAuth::makeAuthorizationURL(broken, QStringLiteral("s"), QStringLiteral("c")), InboxOAuthError);
}

TEST(InboxOAuth, ProvidersWithoutSignInFailBeforeAnythingStarts)
{
    for (const auto &[provider, name] : {std::pair{InboxProvider::yahoo, "Yahoo Mail"}, std::pair{InboxProvider::icloud, "iCloud Mail"},
                                         std::pair{InboxProvider::imap, "IMAP / Other"}}) {
        RecordingOpener opener;
        try {
            awaitTask(InboxOAuth::connect(provider, &opener));
            ADD_FAILURE() << "connected " << name;
        } catch (const InboxOAuthError &e) {
            EXPECT_EQ(e.kind(), InboxOAuthError::Kind::missingClientID);
            EXPECT_EQ(e.errorDescription(), QStringLiteral("Missing %1 OAuth client ID. Set it in your environment before connecting.")
                                                .arg(QString::fromUtf8(name)));
        }
        EXPECT_EQ(opener.asked, 0);
    }

    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    ProviderOAuthConfig noClient = config(InboxProvider::gmail, server, {});
    noClient.clientID.clear();
    RecordingOpener opener;
    EXPECT_THROW(awaitTask(InboxOAuth::runFlow(noClient, &opener)), InboxOAuthError);
    EXPECT_EQ(opener.asked, 0);
}

TEST(InboxOAuth, TokenEndpointReplies)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    const ProviderOAuthConfig cfg = config(InboxProvider::gmail, server, QStringLiteral("sec"));
    const struct
    {
        const char *name;
        FakeReply reply;
        QString expected; ///< the token, or the failure's text
    } cases[] = {
        {"Success", FakeReply::json(QJsonObject{{"access_token", " tok "}, {"refresh_token", "r"}, {"expires_in", 3599}}), " tok "},
        {"BothErrorFields", FakeReply::json(QJsonObject{{"error", "invalid_grant"}, {"error_description", "Bad code"}}, 400),
         "Provider token exchange failed: Bad code"},
        {"ErrorOnly", FakeReply::json(QJsonObject{{"error", "invalid_grant"}}, 400), "Provider token exchange failed: invalid_grant"},
        {"NotJson", FakeReply::text("upstream broke", 502), "Provider token exchange failed: upstream broke"},
        {"EmptyBody", FakeReply::text("", 500), "Provider token exchange failed: "},
        {"NotUtf8", FakeReply::text("\xff\xfe", 500), "Provider token exchange failed: HTTP 500"},
        {"EmptyAccessToken", FakeReply::json(QJsonObject{{"access_token", ""}}),
         "Received an invalid provider token response: Missing access_token field"},
        {"SuccessNotJson", FakeReply::text("ok"), "Received an invalid provider token response: Missing access_token field"},
        {"LifetimeAsText", FakeReply::json(QJsonObject{{"access_token", "tok"}, {"expires_in", "3599"}}),
         "Received an invalid provider token response: Missing access_token field"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", QStringLiteral("/token"), c.reply);
        try {
            const InboxTokens tokens = awaitTask(InboxOAuth::exchangeCode(cfg, QStringLiteral("code"), QStringLiteral("verifier")));
            EXPECT_EQ(tokens.accessToken, c.expected);
        } catch (const InboxOAuthError &e) {
            EXPECT_EQ(e.errorDescription(), c.expected);
        }
    }

    // A token endpoint that is neither HTTPS nor this machine's never sees the code.
    ProviderOAuthConfig plain = cfg;
    plain.tokenEndpoint = QUrl(QStringLiteral("http://example.com/token"));
    try {
        awaitTask(InboxOAuth::exchangeCode(plain, QStringLiteral("code"), QStringLiteral("verifier")));
        ADD_FAILURE() << "sent over plain HTTP";
    } catch (const InboxOAuthError &e) {
        EXPECT_EQ(e.kind(), InboxOAuthError::Kind::invalidTokenEndpoint);
    }
}

TEST(InboxOAuth, RedirectsOfAnotherFlowAreIgnoredAndTheWaitGoesOn)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/token"), FakeReply::json(QJsonObject{{"access_token", "tok"}}));
    const ProviderOAuthConfig cfg = config(InboxProvider::gmail, server, {});

    const struct
    {
        const char *name;
        QStringList stray;   ///< queries sent first, each to be ignored ("%S" is the flow's state)
        QString final;       ///< the query that ends the flow
        QString expected;    ///< the token or the failure's text
    } cases[] = {
        {"DeniedWithoutDescription", {}, "error=access_denied&state=%S", "Provider sign in failed: access_denied"},
        {"DescriptionWinsEvenWithACode", {}, "error=access_denied&error_description=Nope&code=c&state=%S",
         "Provider sign in failed: Nope"},
        {"EmptyDescription", {}, "error=access_denied&error_description=&state=%S", "Provider sign in failed: "},
        {"EmptyCode", {}, "code=&state=%S", "Provider callback did not include an authorization code."},
        {"StateInOtherCaseOrMissingIsIgnored",
         {"code=a&state=%s", "code=b", "error=access_denied", "error=access_denied&state=WRONG"},
         "code=good&state=%S",
         "tok"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOpener opener;
        Running<InboxTokens> flow(InboxOAuth::runFlow(cfg, &opener));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !opener.opened.isEmpty(); }));
        const quint16 port = opener.listenerPort();
        const QString state = opener.state();
        auto target = [&](QString query) -> QByteArray {
            query.replace(QStringLiteral("%S"), state).replace(QStringLiteral("%s"), state.toLower());
            return QByteArray("/inbox/google/callback?") + query.toUtf8();
        };
        for (const QString &stray : c.stray) {
            const QByteArray page = TestSupport::RawHttpClient::get(port, target(stray));
            EXPECT_TRUE(page.startsWith("HTTP/1.1")) << page.constData();
            QCoreApplication::processEvents();
            EXPECT_FALSE(flow.outcome->done) << "ended by " << stray.toStdString();
        }
        (void)TestSupport::RawHttpClient::get(port, target(c.final));
        ASSERT_TRUE(flow.finish());
        if (flow.outcome->error)
            EXPECT_EQ(flow.failure(), c.expected);
        else
            EXPECT_EQ(flow.outcome->value->accessToken, c.expected);
        EXPECT_TRUE(portIsFree(port)) << "the listener is stopped";
    }
}

TEST(InboxOAuth, NoRedirectWithinThreeMinutesTimesOutAndFreesThePort)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    TestSupport::VirtualTime time;
    RecordingOpener opener;
    Running<InboxTokens> flow(InboxOAuth::runFlow(config(InboxProvider::outlook, server, {}), &opener, &time));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !opener.opened.isEmpty(); }));
    const quint16 port = opener.listenerPort();
    time.advance(179s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(flow.outcome->done);
    EXPECT_FALSE(portIsFree(port));
    time.advance(1s);
    ASSERT_TRUE(flow.finish());
    EXPECT_EQ(flow.failure(), QStringLiteral("Provider sign in timed out. Please try again."));
    EXPECT_TRUE(portIsFree(port));
}

TEST(InboxOAuth, TheBrowserIsAskedTwice)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    ProviderOAuthConfig cfg = config(InboxProvider::gmail, server, {});
    // A fixed free port, so that the test can see it is free again afterwards.
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
        cfg.callbackPort = probe.serverPort();
    }
    cfg.redirectURI = QStringLiteral("http://127.0.0.1:%1/inbox/google/callback").arg(cfg.callbackPort);

    RecordingOpener refusing;
    refusing.refusals = 2;
    Running<InboxTokens> failed(InboxOAuth::runFlow(cfg, &refusing));
    ASSERT_TRUE(failed.finish());
    EXPECT_EQ(failed.failure(), QStringLiteral("Could not open browser for provider sign in."));
    EXPECT_EQ(refusing.asked, 2);
    EXPECT_TRUE(portIsFree(cfg.callbackPort));

    RecordingOpener once;
    once.refusals = 1;
    Running<InboxTokens> flow(InboxOAuth::runFlow(cfg, &once));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !once.opened.isEmpty(); }));
    EXPECT_EQ(once.asked, 2);
    EXPECT_FALSE(flow.outcome->done) << "the second attempt opened it";
    (void)TestSupport::RawHttpClient::get(cfg.callbackPort,
                                         QByteArray("/inbox/google/callback?error=access_denied&state=") + once.state().toUtf8());
    ASSERT_TRUE(flow.finish());
}

TEST(InboxOAuth, ConnectsThroughARealBrowserForBothProviders)
{
    ASSERT_FALSE(TestSupport::HeadlessBrowser::executable().isEmpty()) << "chromium is missing: run scripts/setup";
    const struct
    {
        InboxProvider provider;
        QString secret;
        QStringList form;
    } cases[] = {
        {InboxProvider::gmail, QStringLiteral("google-secret"),
         {"grant_type", "client_id", "code", "redirect_uri", "code_verifier", "client_secret"}},
        // A public client: the scope again, and no secret at all.
        {InboxProvider::outlook, QString(), {"grant_type", "client_id", "code", "redirect_uri", "code_verifier", "scope"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(InboxProviders::rawValue(c.provider).toStdString());
        FakeHttpServer server;
        ASSERT_TRUE(server.listen());
        const ProviderOAuthConfig cfg = config(c.provider, server, c.secret);
        FakeMailOAuth oauth(&server, cfg.authorizationEndpoint.path(), cfg.tokenEndpoint.path(), cfg.clientID, c.secret);
        TestSupport::HeadlessBrowser browser;
        QStringList logged;
        static QStringList *sink = nullptr;
        sink = &logged;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { sink->append(m); });
        const InboxTokens tokens = awaitTask(InboxOAuth::runFlow(cfg, &browser), 90000);
        qInstallMessageHandler(previous);
        const QString log = logged.join(QLatin1Char('\n'));
        EXPECT_TRUE(oauth.acceptsAccessToken(tokens.accessToken));
        ASSERT_TRUE(tokens.refreshToken.has_value());
        EXPECT_FALSE(log.contains(tokens.accessToken) || log.contains(*tokens.refreshToken) || log.contains(QStringLiteral("4/code")))
            << "no token or code in the log:\n" << log.toStdString();
        ASSERT_EQ(oauth.tokenFormFieldNames().size(), 1);
        EXPECT_EQ(oauth.tokenFormFieldNames().constFirst(), c.form);
        if (c.provider == InboxProvider::outlook)
            EXPECT_EQ(oauth.lastTokenForm().value(QStringLiteral("scope")), QStringLiteral("offline_access Mail.Read"));
        EXPECT_TRUE(browser.waitAllFinished());
        EXPECT_TRUE(browser.lastPage().contains("close")) << browser.lastPage().left(400).constData();
    }
}

TEST(InboxOAuth, ARefusedRefreshTokenAsksForANewConnection)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    const ProviderOAuthConfig cfg = config(InboxProvider::outlook, server, {});
    FakeMailOAuth oauth(&server, cfg.authorizationEndpoint.path(), cfg.tokenEndpoint.path(), cfg.clientID, {});
    const auto [access, refresh] = oauth.issueTokens();
    const InboxTokens renewed = awaitTask(InboxOAuth::refresh(cfg, refresh));
    EXPECT_NE(renewed.accessToken, access);
    EXPECT_TRUE(oauth.acceptsAccessToken(renewed.accessToken));
    EXPECT_EQ(renewed.refreshToken, refresh) << "kept when the provider sends no new one";
    EXPECT_EQ(oauth.tokenFormFieldNames().constLast(), (QStringList{"grant_type", "client_id", "refresh_token", "scope"}));

    oauth.revokeRefreshTokens();
    try {
        awaitTask(InboxOAuth::refresh(cfg, refresh));
        ADD_FAILURE() << "renewed with a revoked token";
    } catch (const InboxOAuthError &e) {
        EXPECT_EQ(e.kind(), InboxOAuthError::Kind::tokenExchangeFailed);
        EXPECT_EQ(e.httpStatus(), 400);
    }
}

} // namespace InboxOAuthTestFile
