// SPDX-License-Identifier: MIT
#include "auth/AuthService.h"

#include "auth/AuthError.h"
#include "Utilities/Constants.h"
#include "Utilities/Localization.h"
#include "Utilities/LoggingSecrets.h"
#include "Utilities/Logging.h"
#include "Utilities/UserDefaults.h"

#include <QCoroSignal>

VELQ_LOGGING_CATEGORY(lcAuth, "auth")

namespace {

const QString kAccessToken = QStringLiteral("access_token");
const QString kRefreshToken = QStringLiteral("refresh_token");
const QString kUserId = QStringLiteral("user_id");
const QString kProfileEmail = QStringLiteral("profile_email");
const QString kProfileName = QStringLiteral("profile_name");

bool isPresent(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

} // namespace

/// One refresh-token exchange that several callers wait on.
struct AuthService::RefreshFlight : QObject
{
    Q_OBJECT
public:
    std::optional<WorkOSAuthenticateResponse> reply;
    std::exception_ptr error;
Q_SIGNALS:
    void landed();
};

AuthService::AuthService(QObject *parent)
    : AuthService(Clock::system(), Sleeper::system(), QString::fromLatin1(kKeychainService), parent)
{
}

AuthService::AuthService(Clock &clock, Sleeper &sleeper, const QString &keychainService, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_sleeper(sleeper)
    , m_keychain(keychainService)
{
    // Older builds could leave plain-text copies of tokens in the settings; they go now.
    KeychainService::purgeInsecureCopies(*UserDefaults::open());
}

AuthService::~AuthService() = default;

// --- observed properties -------------------------------------------------------------------

void AuthService::setAuthState(AuthState state)
{
    if (m_authState == state)
        return;
    m_authState = state;
    setAccountError(QString());
    Q_EMIT authStateChanged();
}

void AuthService::setIsLoggingIn(bool on)
{
    if (m_isLoggingIn == on)
        return;
    m_isLoggingIn = on;
    Q_EMIT isLoggingInChanged();
}

void AuthService::setError(std::optional<QString> message)
{
    if (m_error == message)
        return;
    m_error = std::move(message);
    Q_EMIT errorChanged();
}

void AuthService::setPendingAuthorizationURL(const QUrl &url)
{
    if (m_pendingAuthorizationURL == url)
        return;
    m_pendingAuthorizationURL = url;
    Q_EMIT pendingAuthorizationURLChanged();
}

void AuthService::setPendingRedirectURI(const QString &uri)
{
    if (m_pendingRedirectURI == uri)
        return;
    m_pendingRedirectURI = uri;
    Q_EMIT pendingRedirectURIChanged();
}

void AuthService::setInviteStatusMessage(std::optional<QString> message)
{
    if (m_inviteStatusMessage == message)
        return;
    m_inviteStatusMessage = std::move(message);
    Q_EMIT inviteStatusMessageChanged();
}

void AuthService::setIsOffline(bool on)
{
    if (m_isOffline == on)
        return;
    m_isOffline = on;
    Q_EMIT isOfflineChanged();
}

// --- identity provider ---------------------------------------------------------------------

QCoro::Task<WorkOSAuthenticateResponse> AuthService::exchangeToken(TokenGrant grant)
{
    co_return co_await WorkOSTokenExchange::exchange(std::move(grant), Constants::workOSClientID(), &m_sleeper);
}

std::optional<AccessTokenClaims> AuthService::decodeAccessTokenClaims(const QString &accessToken)
{
    return WorkOSTokenExchange::decodeClaims(accessToken);
}

bool AuthService::isAccessTokenExpiring(const QString &accessToken) const
{
    return WorkOSTokenExchange::isExpiring(accessToken, m_clock);
}

QCoro::Task<bool> AuthService::deleteStoredSession()
{
    // The in-memory identity goes at once, so nothing reads it while the items are deleted.
    m_tokenIdentifier.reset();
    m_profileEmail.reset();
    m_profileName.reset();
    const KeychainService keychain = m_keychain;
    bool removed = true;
    for (const QString &account : {kAccessToken, kRefreshToken, kUserId, kProfileName, kProfileEmail}) {
        const bool gone = co_await keychain.remove(account);
        removed = removed && gone;
    }
    const auto defaults = UserDefaults::open();
    if (removed) {
        defaults->remove(QString::fromLatin1(kSessionRemovalPendingKey));
    } else {
        // The keyring still holds what it refused to delete: no later launch may restore it.
        qCWarning(lcAuth, "The keyring refused to delete the stored session; it will not be restored");
        defaults->setValue(QString::fromLatin1(kSessionRemovalPendingKey), true);
    }
    defaults->sync();
    co_return removed;
}

QCoro::Task<bool> AuthService::clearStoredSession()
{
    m_hasBootstrappedCloudSync = false;
    m_isUsingBypassSession = false;
    m_pendingAuthorizationContext.reset();
    setIsOffline(false);
    UserDefaults::open()->remove(QString::fromLatin1(kSelectedOrganizationKey));
    const bool removed = co_await deleteStoredSession();
    co_return removed;
}

// --- session lifecycle ---------------------------------------------------------------------

QCoro::Task<void> AuthService::restoreSession(ModelContext *context)
{
    QPointer<AuthService> self(this);
    if (UserDefaults::open()->value(QString::fromLatin1(kSessionRemovalPendingKey)).toBool()) {
        // The user signed out, but the keyring kept the session: it is deleted now, never used.
        qCInfo(lcAuth, "A signed-out session is still stored; deleting it instead of restoring it");
        co_await clearStoredSession();
        if (self) {
            setAuthState(AuthState::unauthenticated);
            setError(std::nullopt);
        }
        co_return;
    }
    std::exception_ptr failure;
    bool keptOffline = false;
    try {
        co_await refreshSessionIfNeeded();
    } catch (const SessionRestoreError &e) {
        if (e.kind() == SessionRestoreError::Kind::noStoredSession) {
            if (self) {
                setAuthState(AuthState::unauthenticated);
                setError(std::nullopt);
            }
            co_return;
        }
        failure = std::current_exception();
    } catch (const AuthError &e) {
        // Only the provider's refusal of the refresh token ends the session. Without a
        // network (or with the provider failing) the stored session stays and sync waits.
        if (e.kind() == AuthError::Kind::tokenExchangeFailed && !e.isRejectionByProvider())
            keptOffline = true;
        else
            failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;

    if (keptOffline) {
        const auto token = co_await m_keychain.get(kAccessToken);
        if (!self)
            co_return;
        co_await resolveIdentity(std::nullopt, token.value_or(QString()));
        if (!self)
            co_return;
        if (!isPresent(m_tokenIdentifier)) {
            const auto stored = co_await m_keychain.get(kUserId);
            if (!self)
                co_return;
            if (isPresent(stored))
                m_tokenIdentifier = stored;
        }
        if (isPresent(m_tokenIdentifier)) {
            qCWarning(lcAuth, "AuthService.restoreSession kept offline: the identity provider could not be reached");
            setIsOffline(true);
            setAuthState(AuthState::authenticated);
            setError(std::nullopt);
            co_await createOrLoadUser(context);
            co_return;
        }
        failure = std::make_exception_ptr(SessionRestoreError(SessionRestoreError::Kind::missingIdentity));
    }

    if (failure) {
        QString description;
        try {
            std::rethrow_exception(failure);
        } catch (const AuthError &e) {
            description = e.errorDescription();
        } catch (const std::exception &e) {
            description = QString::fromUtf8(e.what());
        }
        qCCritical(lcAuth, "Session restore failed: %s", qPrintable(description));
        co_await clearStoredSession();
        if (!self)
            co_return;
        setCurrentUser(nullptr);
        setActiveOrganization(nullptr);
        setAuthState(AuthState::unauthenticated);
        setError(std::nullopt);
        co_return;
    }

    setIsOffline(false);
    setAuthState(AuthState::authenticated);
    setError(std::nullopt);
    co_await createOrLoadUser(context);
    qCInfo(lcAuth, "Restored existing auth session");
}

QCoro::Task<void> AuthService::refreshSessionIfNeeded()
{
    QPointer<AuthService> self(this);
    const auto accessToken = co_await m_keychain.get(kAccessToken);
    if (!isPresent(accessToken))
        throw SessionRestoreError(SessionRestoreError::Kind::noStoredSession);
    if (!self)
        co_return;

    const auto refreshToken = co_await m_keychain.get(kRefreshToken);
    if (!self)
        co_return;
    // The session's tokens never reach a log line or an error text from here on.
    Logging::addSessionSecret(*accessToken);
    if (isPresent(refreshToken))
        Logging::addSessionSecret(*refreshToken);
    if (isAccessTokenExpiring(*accessToken) && isPresent(refreshToken)) {
        // The shared refresh stores the reply before anyone else can use the old token.
        const WorkOSAuthenticateResponse reply = co_await sharedRefresh(*refreshToken);
        if (!self)
            co_return;
        co_await resolveIdentity(reply, reply.accessToken);
        qCInfo(lcAuth, "Refreshed expired access token");
    } else {
        co_await resolveIdentity(std::nullopt, *accessToken);
    }
    if (!self)
        co_return;

    if (!isPresent(m_tokenIdentifier)) {
        const auto stored = co_await m_keychain.get(kUserId);
        if (self && isPresent(stored))
            m_tokenIdentifier = stored;
    }
    if (self && !isPresent(m_tokenIdentifier))
        throw SessionRestoreError(SessionRestoreError::Kind::missingIdentity);
}

QCoro::Task<WorkOSAuthenticateResponse> AuthService::sharedRefresh(QString refreshToken)
{
    // (Each coroutine local has its own name: GCC 12 mixes up same-named locals of nested
    // scopes in a coroutine frame.)
    std::shared_ptr<RefreshFlight> running = m_refreshFlight;
    if (running) {
        co_await qCoro(running.get(), &RefreshFlight::landed);
        if (running->error)
            std::rethrow_exception(running->error);
        WorkOSAuthenticateResponse shared = *running->reply;
        co_return shared;
    }
    auto mine = std::make_shared<RefreshFlight>();
    m_refreshFlight = mine;
    QPointer<AuthService> self(this);
    try {
        // A named grant: GCC 12 destroys a braced temporary inside a co_await expression twice.
        TokenGrant grant = RefreshTokenGrant{refreshToken};
        WorkOSAuthenticateResponse fresh = co_await exchangeToken(std::move(grant));
        mine->reply = fresh;
        // The reply is stored before anyone else may read the keyring for the next refresh.
        if (self)
            co_await storeSession(fresh);
    } catch (...) {
        mine->error = std::current_exception();
    }
    if (self && m_refreshFlight == mine)
        m_refreshFlight.reset();
    Q_EMIT mine->landed();
    if (mine->error)
        std::rethrow_exception(mine->error);
    WorkOSAuthenticateResponse result = *mine->reply;
    co_return result;
}

QCoro::Task<std::optional<QString>> AuthService::validAccessToken()
{
    QPointer<AuthService> self(this);
    const auto accessToken = co_await m_keychain.get(kAccessToken);
    if (!self || !isPresent(accessToken))
        co_return std::nullopt;
    if (!isAccessTokenExpiring(*accessToken))
        co_return accessToken;
    const auto refreshToken = co_await m_keychain.get(kRefreshToken);
    if (!self)
        co_return std::nullopt;
    if (!isPresent(refreshToken))
        co_return accessToken; // the backend will say whether it still takes it
    bool refused = false;
    std::optional<QString> refreshed;
    try {
        const QString currentRefreshToken = *refreshToken;
        WorkOSAuthenticateResponse reply = co_await sharedRefresh(currentRefreshToken);
        refreshed = reply.accessToken;
        if (self) {
            setIsOffline(false);
            co_await resolveIdentity(reply, reply.accessToken);
        }
    } catch (const AuthError &e) {
        refused = e.isRejectionByProvider();
    }
    if (refreshed)
        co_return refreshed;
    if (!self)
        co_return std::nullopt;
    if (refused) {
        qCWarning(lcAuth, "AuthService.validAccessToken refresh refused; ending the session");
        co_await signOut();
        co_return std::nullopt;
    }
    // The provider could not be reached: keep the session and let the caller try the token.
    setIsOffline(true);
    co_return accessToken;
}

QCoro::Task<void> AuthService::storeSession(WorkOSAuthenticateResponse reply)
{
    QPointer<AuthService> self(this);
    Logging::addSessionSecret(reply.accessToken);
    if (isPresent(reply.refreshToken))
        Logging::addSessionSecret(*reply.refreshToken);
    const bool accessStored = co_await m_keychain.set(reply.accessToken, kAccessToken);
    if (!self)
        co_return;
    bool refreshStored = false;
    if (isPresent(reply.refreshToken))
        refreshStored = co_await m_keychain.set(*reply.refreshToken, kRefreshToken);
    else
        refreshStored = co_await m_keychain.remove(kRefreshToken);
    if (!self)
        co_return;

    std::optional<QString> identity;
    if (reply.user)
        identity = reply.user->id;
    else if (const auto claims = decodeAccessTokenClaims(reply.accessToken))
        identity = claims->sub;
    if (!isPresent(identity))
        throw AuthError::missingIdentity();
    const bool identityStored = co_await m_keychain.set(*identity, kUserId);
    if (!self)
        co_return;
    m_tokenIdentifier = identity;
    // A new session in the keyring replaces one a sign-out could not delete.
    if (accessStored && refreshStored && identityStored)
        UserDefaults::open()->remove(QString::fromLatin1(kSessionRemovalPendingKey));
}

QCoro::Task<void> AuthService::resolveIdentity(std::optional<WorkOSAuthenticateResponse> reply, QString accessToken)
{
    QPointer<AuthService> self(this);
    const auto claims = decodeAccessTokenClaims(accessToken);
    const std::optional<WorkOSUser> user = reply ? reply->user : std::nullopt;

    std::optional<QString> identity = user ? std::optional<QString>(user->id) : (claims ? claims->sub : std::nullopt);
    std::optional<QString> email = (user && user->email) ? user->email : (claims ? claims->email : std::nullopt);
    std::optional<QString> name = user ? user->displayName() : std::nullopt;
    if (!name && claims)
        name = claims->displayName();

    if (isPresent(identity)) {
        m_tokenIdentifier = identity;
        co_await m_keychain.set(*identity, kUserId);
        if (!self)
            co_return;
    }
    if (isPresent(email)) {
        m_profileEmail = email;
        co_await m_keychain.set(*email, kProfileEmail);
        if (!self)
            co_return;
    }
    if (isPresent(name)) {
        m_profileName = name;
        co_await m_keychain.set(*name, kProfileName);
    }
}

QCoro::Task<void> AuthService::signOut()
{
    QPointer<AuthService> self(this);
    // A login in progress ends through its own cancellation; the new generation tells its
    // task, wherever it is, that it no longer owns the state.
    m_loginCancel.cancel();
    m_loginCancel = CancelToken();
    const quint64 generation = ++m_loginGeneration;
    cancelURLSchemeCallbackWait();
    auto clearing = clearStoredSession();
    Logging::clearSessionSecrets();
    setCurrentUser(nullptr);
    setActiveOrganization(nullptr);
    setIsLoggingIn(false);
    setError(std::nullopt);
    setPendingAuthorizationURL(QUrl());
    setPendingRedirectURI(QString());
    setInviteStatusMessage(std::nullopt);
    setAuthState(AuthState::unauthenticated);
    const bool removed = co_await std::move(clearing);
    // Said unless a new login has started meanwhile.
    if (!removed && self && generation == m_loginGeneration)
        setError(localizeText(
            QStringLiteral("You are signed out, but the keyring refused to delete the saved session. It will not be "
                           "used again, and VELQ will try to delete it at the next launch."),
            QStringLiteral("Вы вышли из аккаунта, но связка ключей не дала удалить сохранённый сеанс. Он больше не "
                           "будет использоваться, а VELQ попробует удалить его при следующем запуске.")));
}

#include "AuthService.moc"
