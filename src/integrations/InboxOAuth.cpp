// SPDX-License-Identifier: MIT
#include "integrations/InboxOAuth.h"

#include "auth/AuthError.h"
#include "auth/CallbackListenerSet.h"
#include "auth/CallbackWait.h"
#include "auth/LoopbackCallbackServer.h"
#include "auth/Pkce.h"
#include "platform/core/HttpClient.h"
#include "platform/core/NetworkError.h"
#include "platform/core/UrlOpener.h"
#include "Utilities/Constants.h"
#include "Utilities/Json.h"
#include "Utilities/RedirectSettings.h"
#include "Utilities/ServiceEndpoints.h"
#include "Utilities/ServiceMessage.h"

#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrlQuery>
#include <QUuid>

Q_LOGGING_CATEGORY(lcInboxOAuth, "velq.inbox-oauth")

namespace {

QString describe(InboxOAuthError::Kind kind, const QString &m)
{
    using K = InboxOAuthError::Kind;
    switch (kind) {
    case K::providerDeniedAuthorization: return QStringLiteral("Provider sign in failed: ") + m;
    case K::tokenExchangeFailed: return QStringLiteral("Provider token exchange failed: ") + m;
    case K::invalidTokenResponse: return QStringLiteral("Received an invalid provider token response: ") + m;
    case K::invalidAuthorizationURL: return QStringLiteral("Could not construct provider authorization URL.");
    case K::unableToOpenBrowser: return QStringLiteral("Could not open browser for provider sign in.");
    case K::loginTimedOut: return QStringLiteral("Provider sign in timed out. Please try again.");
    case K::missingAuthorizationCode: return QStringLiteral("Provider callback did not include an authorization code.");
    case K::missingAuthorizationState: return QStringLiteral("Provider callback did not include a state value.");
    case K::invalidAuthorizationState: return QStringLiteral("Provider state validation failed. Please try again.");
    case K::invalidTokenEndpoint: return QStringLiteral("Provider token endpoint is invalid.");
    case K::missingClientID:
    case K::reconnectRequired: break; // built from the provider
    }
    return m;
}

QString providerText(InboxOAuthError::Kind kind, InboxProvider provider)
{
    const QString name = InboxProviders::displayName(provider);
    if (kind == InboxOAuthError::Kind::reconnectRequired)
        return name + QStringLiteral(" is no longer connected: its sign-in has expired or was revoked. Connect ") + name
            + QStringLiteral(" again to keep importing.");
    return QStringLiteral("Missing ") + name
        + QStringLiteral(" OAuth client ID. Set it in your environment before connecting.");
}

QString gmailReadOnlyScope() { return QStringLiteral("https://www.googleapis.com/auth/gmail.readonly"); }

/// Sends one form to the token endpoint and reads the tokens out of its reply.
QCoro::Task<InboxTokens> postTokenForm(QUrl endpoint, QList<std::pair<QString, QString>> fields, Sleeper *sleeper)
{
    // The form carries the code, the verifier and possibly the client secret: only over
    // HTTPS (plain HTTP to this machine's loopback fakes).
    if (!endpoint.isValid() || endpoint.host().isEmpty() || !ServiceEndpoints::isSecureTransport(endpoint))
        throw InboxOAuthError::of(InboxOAuthError::Kind::invalidTokenEndpoint);
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(HttpClient::kReplyLimitAttribute, qint64(1024 * 1024));
    QByteArray method("POST");
    QByteArray body = HttpClient::formBody(fields);
    const HttpResponse reply =
        co_await HttpClient::send(request, std::move(method), std::move(body), InboxOAuth::kTokenRequestTimeLimit, sleeper);
    if (reply.tooLarge)
        throw InboxOAuthError::invalidTokenResponse(QStringLiteral("The reply is too large"));
    if (!reply.isComplete()) {
        if (!reply.hasHttpStatus())
            throw NetworkError(reply);
        throw InboxOAuthError::invalidTokenResponse(QStringLiteral("Missing HTTP response"));
    }
    const std::optional<InboxOAuth::TokenReply> decoded = InboxOAuth::decodeTokenReply(reply.body);
    if (!reply.isSuccess()) {
        QString message;
        if (decoded && decoded->errorDescription)
            message = *decoded->errorDescription;
        else if (decoded && decoded->error)
            message = *decoded->error;
        else {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString body = utf8.decode(reply.body);
            message = utf8.hasError() ? QStringLiteral("HTTP %1").arg(reply.status) : body;
        }
        // A failing endpoint may echo the form: its code, verifier, refresh token and client
        // secret never reach a shown error, nor does a reply of megabytes.
        QStringList secrets;
        for (const auto &[name, value] : std::as_const(fields)) {
            if (name != QLatin1String("grant_type") && name != QLatin1String("client_id") && name != QLatin1String("redirect_uri")
                && name != QLatin1String("scope"))
                secrets.append(value);
        }
        throw InboxOAuthError::tokenExchangeFailed(ServiceMessage::shown(message, secrets), reply.status);
    }
    if (!decoded || !decoded->accessToken || decoded->accessToken->isEmpty())
        throw InboxOAuthError::invalidTokenResponse(QStringLiteral("Missing access_token field"));
    InboxTokens tokens{*decoded->accessToken, std::nullopt};
    if (decoded->refreshToken && !decoded->refreshToken->trimmed().isEmpty())
        tokens.refreshToken = decoded->refreshToken;
    co_return tokens;
}

/// Stops the listeners of a flow on every way out of it.
struct ListenerGuard
{
    std::shared_ptr<LoopbackCallbackServer> server;
    ~ListenerGuard()
    {
        if (server)
            server->stop();
    }
};

} // namespace

InboxOAuthError::InboxOAuthError(Kind kind, InboxProvider provider)
    : std::runtime_error(providerText(kind, provider).toStdString())
    , m_kind(kind)
{
}

InboxOAuthError::InboxOAuthError(Kind kind, QString message)
    : std::runtime_error(describe(kind, message).toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
{
}

ProviderOAuthConfig ProviderOAuthConfig::forProvider(InboxProvider provider)
{
    ProviderOAuthConfig c;
    c.provider = provider;
    switch (provider) {
    case InboxProvider::gmail:
        c.clientID = Constants::gmailClientID();
        c.clientSecret = Constants::gmailClientSecret();
        c.authorizationEndpoint = ServiceEndpoints::url(CloudService::GoogleOAuth, QStringLiteral("/o/oauth2/v2/auth"));
        c.tokenEndpoint = ServiceEndpoints::url(CloudService::GoogleOAuthToken, QStringLiteral("/token"));
        c.redirectURI = Constants::gmailRedirectURI();
        c.callbackHost = Constants::gmailCallbackHost();
        c.callbackPort = Constants::gmailCallbackPort();
        c.scope = gmailReadOnlyScope();
        c.includeScopeInTokenRequest = false;
        c.authorizationExtras = {{QStringLiteral("access_type"), QStringLiteral("offline")},
                                 {QStringLiteral("prompt"), QStringLiteral("consent")},
                                 {QStringLiteral("include_granted_scopes"), QStringLiteral("true")}};
        return c;
    case InboxProvider::outlook:
        c.clientID = Constants::outlookClientID();
        // A desktop app is a public client of the Microsoft identity platform: it has no
        // secret to keep, and the platform refuses a public client's request that sends one.
        c.clientSecret.clear();
        c.authorizationEndpoint = Constants::outlookAuthorizeURL();
        c.tokenEndpoint = Constants::outlookTokenURL();
        c.redirectURI = Constants::outlookRedirectURI();
        c.callbackHost = Constants::outlookCallbackHost();
        c.callbackPort = Constants::outlookCallbackPort();
        c.scope = QStringLiteral("offline_access Mail.Read");
        c.includeScopeInTokenRequest = true;
        c.authorizationExtras = {{QStringLiteral("response_mode"), QStringLiteral("query")}};
        return c;
    case InboxProvider::yahoo:
    case InboxProvider::icloud:
    case InboxProvider::imap: break;
    }
    throw InboxOAuthError::missingClientID(provider);
}

namespace InboxOAuth {

QUrl makeAuthorizationURL(const ProviderOAuthConfig &config, const QString &state, const QString &codeChallenge)
{
    QUrl url = config.authorizationEndpoint;
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw InboxOAuthError::of(InboxOAuthError::Kind::invalidAuthorizationURL);
    QList<std::pair<QString, QString>> items{{QStringLiteral("client_id"), config.clientID},
                                             {QStringLiteral("redirect_uri"), config.redirectURI},
                                             {QStringLiteral("response_type"), QStringLiteral("code")},
                                             {QStringLiteral("scope"), config.scope},
                                             {QStringLiteral("state"), state},
                                             {QStringLiteral("code_challenge"), codeChallenge},
                                             {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}};
    items.append(config.authorizationExtras);
    // Every value encoded as a query component: a "+" or "&" in a client ID or a redirect
    // path reaches the provider as it stands.
    QByteArray query;
    for (const auto &[name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    if (!url.isValid())
        throw InboxOAuthError::of(InboxOAuthError::Kind::invalidAuthorizationURL);
    return url;
}

std::optional<TokenReply> decodeTokenReply(const QByteArray &body)
{
    try {
        const QJsonObject o = Json::parseObject(body);
        TokenReply r;
        r.accessToken = Json::readOptionalString(o, QStringLiteral("access_token"));
        r.refreshToken = Json::readOptionalString(o, QStringLiteral("refresh_token"));
        r.expiresIn = Json::readOptionalInt(o, QStringLiteral("expires_in"));
        r.tokenType = Json::readOptionalString(o, QStringLiteral("token_type"));
        r.scope = Json::readOptionalString(o, QStringLiteral("scope"));
        r.error = Json::readOptionalString(o, QStringLiteral("error"));
        r.errorDescription = Json::readOptionalString(o, QStringLiteral("error_description"));
        return r;
    } catch (const Json::JsonError &) {
        return std::nullopt;
    }
}

QCoro::Task<InboxTokens> exchangeCode(ProviderOAuthConfig config, QString code, QString codeVerifier, Sleeper *sleeper)
{
    QList<std::pair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                              {QStringLiteral("client_id"), config.clientID},
                                              {QStringLiteral("code"), code},
                                              {QStringLiteral("redirect_uri"), config.redirectURI},
                                              {QStringLiteral("code_verifier"), codeVerifier}};
    if (config.includeScopeInTokenRequest)
        fields.append({QStringLiteral("scope"), config.scope});
    if (!config.clientSecret.isEmpty())
        fields.append({QStringLiteral("client_secret"), config.clientSecret});
    InboxTokens tokens = co_await postTokenForm(config.tokenEndpoint, fields, sleeper);
    qCInfo(lcInboxOAuth).noquote() << "Connected inbox provider via OAuth:" << InboxProviders::rawValue(config.provider);
    co_return tokens;
}

QCoro::Task<InboxTokens> refresh(ProviderOAuthConfig config, QString refreshToken, Sleeper *sleeper)
{
    QList<std::pair<QString, QString>> fields{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                              {QStringLiteral("client_id"), config.clientID},
                                              {QStringLiteral("refresh_token"), refreshToken}};
    if (config.includeScopeInTokenRequest)
        fields.append({QStringLiteral("scope"), config.scope});
    if (!config.clientSecret.isEmpty())
        fields.append({QStringLiteral("client_secret"), config.clientSecret});
    InboxTokens tokens = co_await postTokenForm(config.tokenEndpoint, fields, sleeper);
    if (!tokens.refreshToken)
        tokens.refreshToken = refreshToken; // Google keeps the one it gave at the first connect
    qCInfo(lcInboxOAuth).noquote() << "Renewed inbox access:" << InboxProviders::rawValue(config.provider);
    co_return tokens;
}

QCoro::Task<InboxTokens> runFlow(ProviderOAuthConfig config, UrlOpener *opener, Sleeper *sleeper, CancelToken cancel)
{
    if (config.clientID.isEmpty())
        throw InboxOAuthError::missingClientID(config.provider);
    if (!sleeper)
        sleeper = &Sleeper::system();

    const QString verifier = pkceCodeVerifier(64);
    const QString state = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().remove(QLatin1Char('-'));

    ListenerGuard guard{std::make_shared<LoopbackCallbackServer>(*sleeper)};
    // A redirect that does not carry this flow's state (a stale tab, another page on this
    // port) gets a page saying so and is otherwise ignored, error or not: the wait goes on.
    guard.server->setExpectedState(state);
    const quint16 port = guard.server->start(config.callbackHost, config.callbackPort);
    if (config.callbackPort == 0)
        config.redirectURI =
            CallbackListenerSet::makeLoopbackRedirectURI(config.callbackHost, port, QUrl(config.redirectURI).path());

    const QUrl url = makeAuthorizationURL(config, state, pkceCodeChallenge(verifier));
    if (!opener || (!opener->openUrl(url) && !opener->openUrl(url)))
        throw InboxOAuthError::of(InboxOAuthError::Kind::unableToOpenBrowser);

    CallbackResult callback;
    try {
        std::vector<CallbackBinding> bindings{CallbackBinding{config.redirectURI, guard.server}};
        callback = co_await CallbackRace::waitForAuthorizationCallback(std::move(bindings), kCallbackTimeLimit, sleeper, cancel);
    } catch (const AuthError &e) {
        if (e.kind() == AuthError::Kind::loginTimedOut)
            throw InboxOAuthError::of(InboxOAuthError::Kind::loginTimedOut);
        throw InboxOAuthError::providerDeniedAuthorization(e.errorDescription());
    }
    const LoopbackCallbackPayload &p = callback.payload;
    if (p.error)
        throw InboxOAuthError::providerDeniedAuthorization(p.errorDescription ? *p.errorDescription : *p.error);
    if (!p.state || p.state->isEmpty())
        throw InboxOAuthError::of(InboxOAuthError::Kind::missingAuthorizationState);
    if (*p.state != state)
        throw InboxOAuthError::of(InboxOAuthError::Kind::invalidAuthorizationState);
    if (!p.code || p.code->isEmpty())
        throw InboxOAuthError::of(InboxOAuthError::Kind::missingAuthorizationCode);
    InboxTokens tokens = co_await exchangeCode(config, *p.code, verifier, sleeper);
    co_return tokens;
}

QCoro::Task<InboxTokens> connect(InboxProvider provider, UrlOpener *opener, Sleeper *sleeper, CancelToken cancel)
{
    ProviderOAuthConfig config = ProviderOAuthConfig::forProvider(provider);
    InboxTokens tokens = co_await runFlow(std::move(config), opener, sleeper, std::move(cancel));
    co_return tokens;
}

} // namespace InboxOAuth
