// SPDX-License-Identifier: MIT
#include "auth/BrowserSignIn.h"

#include "auth/AuthError.h"
#include "auth/Pkce.h"
#include "platform/core/UrlOpener.h"
#include "Utilities/Constants.h"
#include "Utilities/RedirectSettings.h"
#include "Utilities/ServiceEndpoints.h"

#include <QUrlQuery>
#include <QUuid>

using namespace std::chrono_literals;

namespace BrowserSignIn {

namespace {

bool isDirectProvider(const QString &provider)
{
    for (const char *direct : {"GoogleOAuth", "GitHubOAuth", "AppleOAuth", "MicrosoftOAuth"}) {
        if (provider.compare(QLatin1String(direct), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString customSchemeRedirectURI()
{
    return QStringLiteral("velqai://callback");
}

void appendUniqueProvider(const QString &name, QStringList &list)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || list.contains(trimmed, Qt::CaseInsensitive))
        return;
    list.append(trimmed);
}

QStringList attemptList(const QString &explicitProvider, const QString &configuredProvider,
                        const QString &fallbackProvider)
{
    QStringList list;
    appendUniqueProvider(explicitProvider, list);
    appendUniqueProvider(configuredProvider, list);
    appendUniqueProvider(fallbackProvider, list);
    appendUniqueProvider(QStringLiteral("authkit"), list);
    return list;
}

QString makeState()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().remove(QLatin1Char('-'));
}

QUrl buildAuthorizationURL(const QString &clientID, const QString &redirectURI, const QString &state,
                           const QString &codeChallenge, const QString &provider)
{
    QUrl url = ServiceEndpoints::url(CloudService::WorkOS, QStringLiteral("/user_management/authorize"));
    if (!url.isValid() || url.host().isEmpty())
        throw AuthError::invalidAuthorizationURL();

    QString trimmed = provider.trimmed();
    if (trimmed.isEmpty())
        trimmed = QStringLiteral("authkit");
    const bool direct = isDirectProvider(trimmed);

    QUrlQuery query;
    auto add = [&query](const char *key, const QString &value) {
        // Every reserved character is escaped, so a value can never split into two items.
        query.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("client_id", clientID);
    add("redirect_uri", redirectURI);
    add("response_type", QStringLiteral("code"));
    add("provider", direct ? QStringLiteral("authkit") : trimmed);
    add("state", state);
    add("code_challenge", codeChallenge);
    add("code_challenge_method", QStringLiteral("S256"));
    add("screen_hint", QStringLiteral("sign-in"));
    if (direct) {
        QString hint = trimmed;
        hint.replace(QStringLiteral("OAuth"), QStringLiteral("-oauth"));
        add("login_hint", QStringLiteral("provider:") + hint.toLower());
    }
    url.setQuery(query);
    if (!url.isValid())
        throw AuthError::invalidAuthorizationURL();
    return url;
}

bool isRetryableLoginError(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AuthError &e) {
        if (e.kind() != AuthError::Kind::providerDeniedAuthorization)
            return false;
        const QString message = e.message().toLower();
        for (const QString &phrase : {QStringLiteral("couldn’t sign in"), QStringLiteral("couldn't sign in"),
                                      QStringLiteral("invalid_redirect_uri_configuration"),
                                      QStringLiteral("redirected to backend callback without code/state"),
                                      QStringLiteral("sso error page before callback"),
                                      QStringLiteral("error page before callback")}) {
            if (message.contains(phrase))
                return true;
        }
    } catch (...) {
    }
    return false;
}

void openInBrowser(UrlOpener *opener, const QUrl &url)
{
    if (opener && (opener->openUrl(url) || opener->openUrl(url)))
        return;
    throw AuthError::unableToOpenBrowser();
}

AttemptSettings AttemptSettings::fromSettings()
{
    AttemptSettings s;
    s.clientID = Constants::workOSClientID();
    s.redirectConfigured = Constants::hasConfiguredWorkOSRedirect();
    s.primaryRedirectURI = Constants::workOSPrimaryRedirectURI();
    s.listeners = CallbackListenerConfig::fromSettings();
    return s;
}

bool AttemptSettings::usesLoopback() const
{
    return redirectConfigured && QUrl(primaryRedirectURI).scheme().toLower() != QLatin1String("velqai");
}

QCoro::Task<AuthorizedCallback> authorize(AttemptSettings settings, QString provider, UrlOpener *opener,
                                          Sleeper *sleeper, UrlSchemeCallbackWait *urlSchemeWait,
                                          CancelToken cancel, AttemptHooks hooks)
{
    AuthorizedCallback out;
    out.codeVerifier = pkceCodeVerifier(64);
    const QString challenge = pkceCodeChallenge(out.codeVerifier);
    out.state = makeState();
    const std::chrono::seconds timeLimit(kCallbackTimeoutSeconds);

    if (!settings.usesLoopback()) {
        // A configured "velqai" redirect is used as written; otherwise the default one.
        const QString redirect = settings.redirectConfigured ? settings.primaryRedirectURI : customSchemeRedirectURI();
        hooks.redirectChosen(redirect);
        hooks.contextChosen(PendingAuthorizationContext{out.state, challenge, redirect});
        const QUrl url = buildAuthorizationURL(settings.clientID, redirect, out.state, challenge, provider);
        hooks.authorizationURLBuilt(url);
        openInBrowser(opener, url);
        out.result = co_await urlSchemeWait->wait(timeLimit, out.state, redirect);
        co_return out;
    }

    out.bindings = CallbackListenerSet::start(settings.listeners, *sleeper, out.state);
    try {
        QStringList uris;
        for (const CallbackBinding &binding : out.bindings)
            uris.append(binding.redirectURI);
        hooks.redirectChosen(uris.join(QStringLiteral(" | ")));
        const QString redirect = out.bindings.empty() ? settings.primaryRedirectURI : out.bindings.front().redirectURI;
        hooks.contextChosen(PendingAuthorizationContext{out.state, challenge, redirect});
        const QUrl url = buildAuthorizationURL(settings.clientID, redirect, out.state, challenge, provider);
        hooks.authorizationURLBuilt(url);
        openInBrowser(opener, url);
    } catch (...) {
        CallbackListenerSet::stopAll(out.bindings);
        throw;
    }
    // The race stops every listener itself when it fails.
    out.result = co_await CallbackRace::waitForAuthorizationCallback(out.bindings, timeLimit, sleeper, cancel);
    co_return out;
}

void validateCallback(const CallbackResult &result, const QString &expectedState)
{
    if (QUrl(result.redirectURI).path().toLower() == QLatin1String(LoopbackRequest::kBackendCallbackPath))
        throw AuthError::providerDeniedAuthorization(CallbackRace::backendCallbackMessage());
    const LoopbackCallbackPayload &p = result.payload;
    if (p.error)
        throw AuthError::providerDeniedAuthorization(p.errorDescription ? *p.errorDescription : *p.error);
    if (!p.state || p.state->isEmpty())
        throw AuthError::missingAuthorizationState();
    if (*p.state != expectedState)
        throw AuthError::invalidAuthorizationState();
    if (!p.code || p.code->isEmpty())
        throw AuthError::missingAuthorizationCode();
}

} // namespace BrowserSignIn
