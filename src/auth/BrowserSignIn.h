// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>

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

} // namespace BrowserSignIn
