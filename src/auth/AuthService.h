// SPDX-License-Identifier: MIT
#pragma once

#include "auth/BrowserSignIn.h"
#include "auth/CallbackWait.h"
#include "auth/WorkOSTokenExchange.h"
#include "model/Organization.h"
#include "model/OrganizationInvitePayload.h"
#include "model/User.h"
#include "sync/CloudWorkspaceSync.h"
#include "Utilities/Clock.h"
#include "Utilities/KeychainService.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>

class ModelContext;

/// @brief Why a stored session could not be restored.
class SessionRestoreError : public std::runtime_error
{
public:
    enum class Kind { noStoredSession, missingIdentity };
    explicit SessionRestoreError(Kind kind)
        : std::runtime_error(kind == Kind::noStoredSession ? "no stored session" : "missing identity")
        , m_kind(kind)
    {
    }
    [[nodiscard]] Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// @brief The sign-in service: the session, its identity, the signed-in user's record and
/// the active organization. One per process, on the main thread; the views observe it.
///
/// The session lives in the keyring (service "com.velq.ai.app.auth.v2"; items
/// "access_token", "refresh_token", "user_id", "profile_email", "profile_name"), or in
/// memory for this run when no keyring can be written. Tokens are never logged.
class AuthService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AuthState authState READ authState NOTIFY authStateChanged)
    Q_PROPERTY(bool isLoggingIn READ isLoggingIn NOTIFY isLoggingInChanged)
    /// The message the sign-in screen shows; empty for none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QUrl pendingAuthorizationURL READ pendingAuthorizationURL NOTIFY pendingAuthorizationURLChanged)
    Q_PROPERTY(QString pendingRedirectURI READ pendingRedirectURI NOTIFY pendingRedirectURIChanged)
    /// A message about an invite for the user; empty for none.
    Q_PROPERTY(QString inviteStatusMessage READ inviteStatusMessage NOTIFY inviteStatusMessageChanged)
    /// The session was kept although the identity provider could not be reached; cloud sync waits.
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged)
    Q_PROPERTY(User *currentUser READ currentUser NOTIFY currentUserChanged)
    Q_PROPERTY(Organization *activeOrganization READ activeOrganization NOTIFY activeOrganizationChanged)
    /// An invite link was received and waits for the user's confirmation.
    Q_PROPERTY(bool hasPendingInvite READ hasPendingInvite NOTIFY pendingOrganizationInviteChanged)
    /// Why the signed-in account could not be loaded or stored; empty while it loads, once
    /// it is there, and whenever the sign-in state changes.
    Q_PROPERTY(QString accountError READ accountError NOTIFY accountErrorChanged)

public:
    enum class AuthState { unknown, unauthenticated, authenticated };
    Q_ENUM(AuthState)

    static constexpr auto kKeychainService = "com.velq.ai.app.auth.v2";
    static constexpr auto kSelectedOrganizationKey = "velq.selected_organization_name";
    /// User-defaults flag: a sign-out could not delete the stored session from the keyring.
    /// While it is set, no launch restores a stored session; it goes with the deletion or
    /// with the next session stored in the keyring.
    static constexpr auto kSessionRemovalPendingKey = "velq.auth.session_removal_pending";

    explicit AuthService(QObject *parent = nullptr);
    /// @param keychainService the keyring service of the session items (tests use their own).
    AuthService(Clock &clock, Sleeper &sleeper, const QString &keychainService = QString::fromLatin1(kKeychainService),
                QObject *parent = nullptr);
    ~AuthService() override;

    [[nodiscard]] AuthState authState() const { return m_authState; }
    [[nodiscard]] bool isLoggingIn() const { return m_isLoggingIn; }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] QUrl pendingAuthorizationURL() const { return m_pendingAuthorizationURL; }
    [[nodiscard]] QString pendingRedirectURI() const { return m_pendingRedirectURI; }
    [[nodiscard]] QString inviteStatusMessage() const { return m_inviteStatusMessage.value_or(QString()); }
    [[nodiscard]] bool isOffline() const { return m_isOffline; }
    [[nodiscard]] QString accountError() const { return m_accountError; }
    [[nodiscard]] std::optional<QString> tokenIdentifier() const { return m_tokenIdentifier; }
    [[nodiscard]] const KeychainService &keychain() const { return m_keychain; }

    // --- session lifecycle ----------------------------------------------------------------
    /// Establishes authState from the stored session; never throws. A session that an earlier
    /// sign-out could not delete is deleted now and not restored.
    QCoro::Task<void> restoreSession(ModelContext *context);
    /// Ends the session: stored items, identity, user and organization, pending login state.
    /// A login in progress, its token exchange included, ends without storing anything. When
    /// the keyring refuses to delete the session, error() says so.
    QCoro::Task<void> signOut();
    /// Refreshes the stored session when its access token is about to expire.
    /// @throws SessionRestoreError, AuthError
    QCoro::Task<void> refreshSessionIfNeeded();
    /// Stores an authenticate reply. @throws AuthError::missingIdentity
    QCoro::Task<void> storeSession(WorkOSAuthenticateResponse reply);
    /// Takes the identity, e-mail and name from a reply or the token's claims.
    QCoro::Task<void> resolveIdentity(std::optional<WorkOSAuthenticateResponse> reply, QString accessToken);
    /// The current access token for a backend call, refreshed first when it is about to
    /// expire. Concurrent callers share one refresh (refresh tokens are single-use).
    /// @return nullopt when no session is stored or the provider refused the refresh (the
    /// session is then ended).
    QCoro::Task<std::optional<QString>> validAccessToken();

    // --- identity provider ----------------------------------------------------------------
    /// @throws AuthError
    QCoro::Task<WorkOSAuthenticateResponse> exchangeToken(TokenGrant grant);
    [[nodiscard]] static std::optional<AccessTokenClaims> decodeAccessTokenClaims(const QString &accessToken);
    [[nodiscard]] bool isAccessTokenExpiring(const QString &accessToken) const;
    /// Deletes the five session items and the remembered organization; clears the identity caches.
    /// @return whether the keyring holds none of the items any more. When it refused a
    /// deletion, kSessionRemovalPendingKey is set so that no later launch restores them.
    QCoro::Task<bool> clearStoredSession();

    // --- account and organizations (loaded after sign-in) ---------------------------------
    [[nodiscard]] User *currentUser() const;
    [[nodiscard]] Organization *activeOrganization() const;
    /// Makes sure the signed-in identity has its user record, an organization, memberships
    /// and an active organization, stored. Idempotent: a second call, also one that starts
    /// while the first waits, finds the records of the first. When the records cannot be
    /// read, or a new account cannot be written, currentUser() stays empty and
    /// accountError() says why; calling it again retries.
    QCoro::Task<void> createOrLoadUser(ModelContext *context);
    /// Makes @p organization active and remembers its name (nullptr forgets it).
    void selectOrganization(Organization *organization);
    /// Picks the active organization among the user's: the remembered name, else the first
    /// by sort order.
    void restoreActiveOrganization(User *user);

    // --- cloud sync of the workspace (AuthServiceSync.cpp) -----------------------------------
    /// Pulls the cloud workspace and applies it when it is news to this device. Never throws.
    /// @return the status text for the user.
    QCoro::Task<QString> pullCloudSnapshot(ModelContext *context);
    /// Exports the workspace and pushes it when it changed since the last sync. Never throws.
    /// @return the status text for the user.
    QCoro::Task<QString> pushCloudSnapshot(ModelContext *context);
    /// Once per sign-in, when a backend address and an access token exist: pulls, then pushes
    /// unless the pull failed. Returns at once; the texts go to the log and to
    /// cloudBootstrapFinished().
    void startCloudBootstrapIfNeeded(ModelContext *context);
    /// True when the environment holds VELQ_UNDER_TEST_RUNNER (any value): cloud sync stays off
    /// in test runs that do not ask for it.
    [[nodiscard]] static bool isRunningUnderTests();
    /// Cloud sync can run: a backend address is configured, and neither a test run nor a
    /// demo session keeps it off. Whether someone is signed in is not part of it.
    [[nodiscard]] bool isCloudSyncConfigured() const;

    // --- organization invites ---------------------------------------------------------------
    [[nodiscard]] bool hasPendingInvite() const { return m_pendingOrganizationInvite.has_value(); }
    [[nodiscard]] std::optional<OrganizationInvitePayload> pendingOrganizationInvite() const
    {
        return m_pendingOrganizationInvite;
    }
    /// Holds a received invite until the user confirms it. Never applies it by itself.
    void receiveInvite(const OrganizationInvitePayload &invite);
    /// The user confirmed the pending invite: join its organization (or say why not).
    /// The caller saves the context.
    void acceptPendingInvite(ModelContext *context);
    /// The user declined the pending invite.
    void dismissPendingInvite();
    /// The user has read the invite status message.
    void clearInviteStatusMessage() { setInviteStatusMessage(std::nullopt); }

    // --- browser sign-in (AuthServiceLogin.cpp) ---------------------------------------------
    /// Starts a browser sign-in with @p provider ("GoogleOAuth", …; empty: the configured
    /// one) and returns at once; isLoggingIn() and error() tell how it goes. A second call
    /// while one runs does nothing.
    void login(ModelContext *context, const QString &provider = {});
    /// Opens the running attempt's authorize URL in the browser again.
    void openPendingAuthorizationURL();
    /// Opens the identity provider's settings page.
    void openAuthSettings();
    [[nodiscard]] bool canOpenAuthSettings() const;
    /// Every URL the app is asked to open: a sign-in callback (velqai://callback, or the
    /// configured redirect a sign-in waits at), else an invite link, else nothing happens.
    void handleIncomingURL(const QUrl &url, ModelContext *context);
    /// Hands a velqai://callback link to the attempt waiting for it. A link whose state is
    /// not the attempt's, or one while nothing waits, changes nothing.
    void handleCallbackURL(const QUrl &url);
    /// Ends a waiting custom-scheme wait with a cancellation.
    void cancelURLSchemeCallbackWait();
    /// The browser sign-in opens (nobody's by default: the app passes the desktop's).
    void setUrlOpener(UrlOpener *opener) { m_urlOpener = opener; }
    /// Sign-in settings in place of the process's configuration (tests).
    void setAttemptSettings(std::optional<BrowserSignIn::AttemptSettings> settings)
    {
        m_attemptSettings = std::move(settings);
    }
    /// What the running attempt sent in its authorize request.
    [[nodiscard]] std::optional<PendingAuthorizationContext> pendingAuthorizationContext() const
    {
        return m_pendingAuthorizationContext;
    }

Q_SIGNALS:
    void authStateChanged();
    void isLoggingInChanged();
    void errorChanged();
    void pendingAuthorizationURLChanged();
    void pendingRedirectURIChanged();
    void inviteStatusMessageChanged();
    void isOfflineChanged();
    void currentUserChanged();
    void activeOrganizationChanged();
    void pendingOrganizationInviteChanged();
    void accountErrorChanged();
    /// A sign-in in the browser has just ended signed in: the user is still in the browser,
    /// and the app's window should come forward.
    void browserSignInCompleted();
    /// The sign-in's cloud bootstrap ended; @p pushText is empty when no push was made.
    void cloudBootstrapFinished(const QString &pullText, const QString &pushText);

protected:
    // Writers notify only when the value changes.
    void setAuthState(AuthState state);
    void setIsLoggingIn(bool on);
    void setError(std::optional<QString> message);
    void setPendingAuthorizationURL(const QUrl &url);
    void setPendingRedirectURI(const QString &uri);
    void setInviteStatusMessage(std::optional<QString> message);
    void setIsOffline(bool on);
    void setCurrentUser(User *user);
    void setActiveOrganization(Organization *organization);
    void setAccountError(const QString &message);

private:
    struct RefreshFlight;
    /// Runs the refresh-token exchange once for every caller waiting at the same time.
    QCoro::Task<WorkOSAuthenticateResponse> sharedRefresh(QString refreshToken);
    QCoro::Task<std::optional<QString>> resolveTokenIdentifier();
    QCoro::Task<std::optional<QString>> resolveProfileEmail(QString fallback);
    QCoro::Task<std::optional<QString>> resolveProfileName();
    void ensureDefaultOrganization(User *user, ModelContext *context);
    void localizeDefaultOrganizationNames(User *user);
    void ensureMemberships(User *user, ModelContext *context);
    void applyPendingInvite(User *user, ModelContext *context);
    void setPendingOrganizationInvite(std::optional<OrganizationInvitePayload> invite);
    std::optional<QString> cloudSyncRefusal(const QString &signInText) const;
    QCoro::Task<CloudSyncOutcome> cloudPull(QPointer<ModelContext> context);
    QCoro::Task<CloudSyncOutcome> cloudPush(QPointer<ModelContext> context);
    QCoro::Task<void> runCloudBootstrap(QPointer<ModelContext> context);
    QCoro::Task<void> runLogin(ModelContext *context, QString provider, BrowserSignIn::AttemptSettings settings,
                               quint64 generation, CancelToken cancel);
    QCoro::Task<void> performLoginAttempt(ModelContext *context, QString provider,
                                          BrowserSignIn::AttemptSettings settings, quint64 generation,
                                          CancelToken cancel);
    QCoro::Task<void> completeAuthorization(BrowserSignIn::AuthorizedCallback callback, ModelContext *context,
                                            quint64 generation, CancelToken cancel);
    /// Whether the login of @p generation still owns the state: no sign-out and no newer login since.
    [[nodiscard]] bool isCurrentLogin(quint64 generation, const CancelToken &cancel) const;
    /// Deletes the session items and the identity caches (not the login's pending state).
    QCoro::Task<bool> deleteStoredSession();
    void finishLogin(quint64 generation);

    Clock &m_clock;
    Sleeper &m_sleeper;
    KeychainService m_keychain;

    AuthState m_authState = AuthState::unknown;
    bool m_isLoggingIn = false;
    std::optional<QString> m_error;
    QUrl m_pendingAuthorizationURL;
    QString m_pendingRedirectURI;
    std::optional<QString> m_inviteStatusMessage;
    bool m_isOffline = false;
    QPointer<User> m_currentUser;
    QPointer<Organization> m_activeOrganization;
    QString m_accountError;
    /// A user record this service inserted whose first save has not succeeded yet.
    QPointer<User> m_unsavedAccount;

    std::optional<OrganizationInvitePayload> m_pendingOrganizationInvite;
    std::optional<QString> m_tokenIdentifier;
    std::optional<QString> m_profileEmail;
    std::optional<QString> m_profileName;
    bool m_hasBootstrappedCloudSync = false;
    bool m_isUsingBypassSession = false;
    std::shared_ptr<RefreshFlight> m_refreshFlight;
    /// Cancelled by sign-out; the running login attempt watches it.
    CancelToken m_loginCancel;
    /// Counts logins and sign-outs; a login's task touches the state only while it is the newest.
    quint64 m_loginGeneration = 0;
    /// The login that last began storing its session.
    quint64 m_sessionWriter = 0;
    std::optional<PendingAuthorizationContext> m_pendingAuthorizationContext;
    UrlSchemeCallbackWait m_urlSchemeWait{m_sleeper};
    UrlOpener *m_urlOpener = nullptr;
    std::optional<BrowserSignIn::AttemptSettings> m_attemptSettings;
};
