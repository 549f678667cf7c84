// SPDX-License-Identifier: MIT
// The browser sign-in of AuthService: the login task, its attempts, and the callbacks that
// reach the app as links.
#include "auth/AuthService.h"

#include "auth/AuthError.h"
#include "auth/BrowserSignIn.h"
#include "auth/CallbackWait.h"
#include "model/OrganizationInvitePayload.h"
#include "platform/core/NetworkError.h"
#include "platform/core/UrlOpener.h"
#include "Utilities/Constants.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"

VELQ_LOGGING_CATEGORY(lcAuthLogin, "auth")

namespace {

/// The text the sign-in screen shows for a failed login.
QString describeLoginError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthError &e) {
        return e.errorDescription();
    } catch (const LoopbackCallbackServer::ServerError &e) {
        return e.errorDescription();
    } catch (const NetworkError &e) {
        return e.errorDescription();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return localizeText(QStringLiteral("Sign in failed."), QStringLiteral("Не удалось войти."));
}

} // namespace

void AuthService::login(ModelContext *context, const QString &provider)
{
    if (m_isLoggingIn)
        return;
    m_isUsingBypassSession = false;
    const BrowserSignIn::AttemptSettings settings =
        m_attemptSettings ? *m_attemptSettings : BrowserSignIn::AttemptSettings::fromSettings();
    if (settings.clientID.isEmpty()) {
        setAuthState(AuthState::unauthenticated);
        setError(AuthError::missingClientID().errorDescription());
        return;
    }
    setIsLoggingIn(true);
    setError(std::nullopt);
    setPendingAuthorizationURL(QUrl());
    setPendingRedirectURI(QString());
    m_pendingAuthorizationContext.reset();
    cancelURLSchemeCallbackWait();

    // A newer login supersedes a running one: its task ends without touching the state.
    m_loginCancel.cancel();
    m_loginCancel = CancelToken();
    const quint64 generation = ++m_loginGeneration;
    auto task = runLogin(context, provider, settings, generation, m_loginCancel);
    Q_UNUSED(task)
}

QCoro::Task<void> AuthService::runLogin(ModelContext *context, QString provider,
                                        BrowserSignIn::AttemptSettings settings, quint64 generation,
                                        CancelToken cancel)
{
    QPointer<AuthService> self(this);
    const QStringList providers = BrowserSignIn::attemptList(provider, Constants::workOSAuthProvider(),
                                                             Constants::workOSDirectFallbackProvider());
    for (qsizetype i = 0; i < providers.size(); ++i) {
        std::exception_ptr failure;
        try {
            co_await performLoginAttempt(context, providers.at(i), settings, generation, cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        // Signed out, or replaced by a newer login: that one owns the state now.
        if (!self || cancel.isCancelled() || generation != self->m_loginGeneration)
            co_return;
        if (!failure) {
            Q_EMIT self->browserSignInCompleted();
            break;
        }
        if (i < providers.size() - 1 && BrowserSignIn::isRetryableLoginError(failure)) {
            qCInfo(lcAuthLogin, "Sign-in with provider %s failed; trying the next one", qUtf8Printable(providers.at(i)));
            continue;
        }
        const QString description = describeLoginError(failure);
        co_await clearStoredSession();
        if (!self || generation != self->m_loginGeneration)
            co_return;
        setAuthState(AuthState::unauthenticated);
        setCurrentUser(nullptr);
        setActiveOrganization(nullptr);
        setError(description);
        qCCritical(lcAuthLogin, "Login failed: %s", qUtf8Printable(description));
        m_pendingAuthorizationContext.reset();
        break;
    }
    finishLogin(generation);
}

QCoro::Task<void> AuthService::performLoginAttempt(ModelContext *context, QString provider,
                                                   BrowserSignIn::AttemptSettings settings, quint64 generation,
                                                   CancelToken cancel)
{
    QPointer<AuthService> self(this);
    BrowserSignIn::AttemptHooks hooks;
    hooks.redirectChosen = [self](const QString &uri) {
        if (self)
            self->setPendingRedirectURI(uri);
    };
    hooks.contextChosen = [self](const PendingAuthorizationContext &c) {
        if (self)
            self->m_pendingAuthorizationContext = c;
    };
    hooks.authorizationURLBuilt = [self](const QUrl &url) {
        if (self)
            self->setPendingAuthorizationURL(url);
    };
    BrowserSignIn::AuthorizedCallback callback = co_await BrowserSignIn::authorize(
        settings, provider, m_urlOpener, &m_sleeper, &m_urlSchemeWait, cancel, hooks);
    const std::vector<CallbackBinding> bindings = callback.bindings;
    try {
        if (!self)
            throw CancellationError();
        co_await completeAuthorization(std::move(callback), context, generation, cancel);
    } catch (...) {
        CallbackListenerSet::stopAll(bindings);
        throw;
    }
    CallbackListenerSet::stopAll(bindings);
}

bool AuthService::isCurrentLogin(quint64 generation, const CancelToken &cancel) const
{
    return !cancel.isCancelled() && generation == m_loginGeneration;
}

QCoro::Task<void> AuthService::completeAuthorization(BrowserSignIn::AuthorizedCallback callback,
                                                     ModelContext *context, quint64 generation, CancelToken cancel)
{
    QPointer<AuthService> self(this);
    BrowserSignIn::validateCallback(callback.result, callback.state);
    // Named values, not temporaries, go into the awaited calls (GCC 12 mishandles
    // temporaries that live across a co_await).
    const TokenGrant grant =
        AuthorizationCodeGrant{*callback.result.payload.code, callback.codeVerifier, callback.result.redirectURI};
    const WorkOSAuthenticateResponse reply = co_await exchangeToken(grant);
    // A sign-out or a newer login while the code was exchanged wins: nothing is stored.
    if (!self || !isCurrentLogin(generation, cancel))
        throw CancellationError();
    m_sessionWriter = generation;
    co_await storeSession(reply);
    if (!self)
        throw CancellationError();
    if (isCurrentLogin(generation, cancel)) {
        const std::optional<WorkOSAuthenticateResponse> replied = reply;
        const QString accessToken = reply.accessToken;
        co_await resolveIdentity(replied, accessToken);
        if (!self)
            throw CancellationError();
    }
    if (!isCurrentLogin(generation, cancel)) {
        // The sign-out came while the session was being written, and its deletion may have
        // run before some of the writes: what this login wrote goes again, unless a newer
        // login has begun storing its own session since.
        if (m_sessionWriter == generation)
            co_await deleteStoredSession();
        throw CancellationError();
    }
    setAuthState(AuthState::authenticated);
    co_await createOrLoadUser(context);
    if (!self || !isCurrentLogin(generation, cancel))
        throw CancellationError();
    setError(std::nullopt);
    setPendingAuthorizationURL(QUrl());
    setPendingRedirectURI(QString());
    m_pendingAuthorizationContext.reset();
}

void AuthService::finishLogin(quint64 generation)
{
    if (generation != m_loginGeneration)
        return;
    setIsLoggingIn(false);
}

void AuthService::openPendingAuthorizationURL()
{
    if (m_pendingAuthorizationURL.isEmpty())
        return;
    try {
        BrowserSignIn::openInBrowser(m_urlOpener, m_pendingAuthorizationURL);
        setError(std::nullopt);
    } catch (const AuthError &e) {
        setError(e.errorDescription());
    }
}

bool AuthService::canOpenAuthSettings() const
{
    return Constants::workOSAuthSettingsURL().isValid();
}

void AuthService::openAuthSettings()
{
    const QUrl url = Constants::workOSAuthSettingsURL();
    if (!url.isValid())
        return;
    qCInfo(lcAuthLogin, "Opening the identity provider's auth settings: %s", qUtf8Printable(url.toString()));
    if (!m_urlOpener || !m_urlOpener->openUrl(url))
        setError(QStringLiteral("Couldn’t open WorkOS auth settings URL. Copy it from the debug log and open manually."));
}

void AuthService::handleIncomingURL(const QUrl &url, ModelContext *context)
{
    if (url.scheme().toLower() == QLatin1String("velqai") && url.host().toLower() == QLatin1String("callback")) {
        handleCallbackURL(url);
        return;
    }
    // A configured redirect of the app's own scheme may have another host or path: the
    // attempt waiting at it takes its callback. One it does not take (another state) is
    // read as any other link.
    if (m_urlSchemeWait.isWaitingAt(url) && m_urlSchemeWait.deliver(LoopbackCallbackPayload::fromCallbackURL(url)))
        return;
    const auto invite = OrganizationInvitePayload::fromUrl(url);
    if (!invite)
        return;
    // Held until the user confirms it; a link alone never changes the workspace.
    Q_UNUSED(context)
    receiveInvite(*invite);
}

void AuthService::handleCallbackURL(const QUrl &url)
{
    if (!url.isValid())
        return; // the waiting attempt keeps waiting
    m_urlSchemeWait.deliver(LoopbackCallbackPayload::fromCallbackURL(url));
}

void AuthService::cancelURLSchemeCallbackWait()
{
    m_urlSchemeWait.cancel();
}
