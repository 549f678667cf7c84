// SPDX-License-Identifier: MIT
#pragma once

#include "auth/CallbackListenerSet.h"
#include "auth/CallbackWait.h"
#include "Utilities/CancelToken.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <functional>
#include <vector>

class UrlOpener;

/// What a login attempt sent in its authorize request.
struct PendingAuthorizationContext
{
    QString state;
    QString codeChallenge;
    QString redirectURI;

    bool operator==(const PendingAuthorizationContext &) const = default;
};

/// @brief The pieces of a browser sign-in that need no service state: the provider list,
/// the authorize URL, the state value and the rule for trying the next provider.
namespace BrowserSignIn {

/// How long one attempt waits for its callback.
inline constexpr int kCallbackTimeoutSeconds = 180;
/// The custom-scheme redirect URI.
[[nodiscard]] QString customSchemeRedirectURI();

/// Appends @p name, trimmed, unless it is empty or already in @p list (ignoring case).
void appendUniqueProvider(const QString &name, QStringList &list);
/// The providers to try, in order: the explicit one, the configured provider, the direct
/// fallback, "authkit".
[[nodiscard]] QStringList attemptList(const QString &explicitProvider, const QString &configuredProvider,
                                      const QString &fallbackProvider);

/// A random state: a UUID's 32 upper-case hexadecimal digits.
[[nodiscard]] QString makeState();

/// The identity provider's authorize URL for one attempt.
/// @throws AuthError::invalidAuthorizationURL
[[nodiscard]] QUrl buildAuthorizationURL(const QString &clientID, const QString &redirectURI, const QString &state,
                                         const QString &codeChallenge, const QString &provider);

/// True only for a refused authorization whose message names a redirect problem that
/// another provider may not have.
[[nodiscard]] bool isRetryableLoginError(const std::exception_ptr &error);

/// Opens @p url in the browser, asking twice. @throws AuthError::unableToOpenBrowser (also
/// without an opener)
void openInBrowser(UrlOpener *opener, const QUrl &url);

/// The settings one attempt works from.
struct AttemptSettings
{
    QString clientID;
    /// A native redirect URI is configured: a "velqai" one means the custom scheme at
    /// that URI, a loopback one means listeners.
    bool redirectConfigured = false;
    QString primaryRedirectURI;
    CallbackListenerConfig listeners;

    /// The sign-in settings of this process.
    [[nodiscard]] static AttemptSettings fromSettings();
    /// Whether the attempt waits on loopback listeners (else on the custom scheme).
    [[nodiscard]] bool usesLoopback() const;
};

/// What the attempt tells its service as it goes.
struct AttemptHooks
{
    std::function<void(const QString &)> redirectChosen;                    ///< pendingRedirectURI
    std::function<void(const PendingAuthorizationContext &)> contextChosen; ///< pendingAuthorizationContext
    std::function<void(const QUrl &)> authorizationURLBuilt;               ///< pendingAuthorizationURL
};

/// The callback an attempt received and what it needs to complete.
struct AuthorizedCallback
{
    CallbackResult result;
    QString state;
    QString codeVerifier;
    /// The running listeners (the winner included); the caller stops them.
    std::vector<CallbackBinding> bindings;
};

/// One attempt up to its callback: PKCE pair and state, the redirect (listeners or the
/// custom scheme), the authorize URL opened in the browser, and the wait. Listeners it
/// started are stopped when it fails.
/// @throws AuthError (callbackPortInUse, invalidAuthorizationURL, unableToOpenBrowser,
/// loginTimedOut, providerDeniedAuthorization), CancellationError
QCoro::Task<AuthorizedCallback> authorize(AttemptSettings settings, QString provider, UrlOpener *opener,
                                          Sleeper *sleeper, UrlSchemeCallbackWait *urlSchemeWait,
                                          CancelToken cancel, AttemptHooks hooks);

/// The checks on a callback before its code is exchanged, in order: not the backend's
/// path, no error, a state, the attempt's state, a code.
/// @throws AuthError
void validateCallback(const CallbackResult &result, const QString &expectedState);

} // namespace BrowserSignIn
