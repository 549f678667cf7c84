// SPDX-License-Identifier: MIT
#pragma once

#include "integrations/InboxProvider.h"
#include "Utilities/CancelToken.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

class UrlOpener;

/// @brief A failure of connecting a mailbox. Its text is shown as it stands (English only,
/// like the providers' own messages).
class InboxOAuthError : public std::runtime_error
{
public:
    enum class Kind {
        missingClientID,
        providerDeniedAuthorization,
        tokenExchangeFailed,
        invalidTokenResponse,
        invalidAuthorizationURL,
        unableToOpenBrowser,
        loginTimedOut,
        missingAuthorizationCode,
        missingAuthorizationState,
        invalidAuthorizationState,
        invalidTokenEndpoint,
        /// The stored connection can no longer be renewed: the user has to connect again.
        reconnectRequired,
    };

    static InboxOAuthError missingClientID(InboxProvider provider) { return {Kind::missingClientID, provider}; }
    static InboxOAuthError providerDeniedAuthorization(const QString &m) { return {Kind::providerDeniedAuthorization, m}; }
    static InboxOAuthError tokenExchangeFailed(const QString &m, int status = 0)
    {
        InboxOAuthError e(Kind::tokenExchangeFailed, m);
        e.m_httpStatus = status;
        return e;
    }
    static InboxOAuthError invalidTokenResponse(const QString &m) { return {Kind::invalidTokenResponse, m}; }
    static InboxOAuthError of(Kind kind) { return InboxOAuthError(kind, QString()); }
    static InboxOAuthError reconnectRequired(InboxProvider provider) { return {Kind::reconnectRequired, provider}; }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString message() const { return m_message; }
    /// For a failed exchange: the provider's HTTP status (0 when it sent none).
    [[nodiscard]] int httpStatus() const { return m_httpStatus; }
    [[nodiscard]] QString errorDescription() const { return QString::fromUtf8(what()); }

private:
    InboxOAuthError(Kind kind, InboxProvider provider);
    InboxOAuthError(Kind kind, QString message);
    Kind m_kind;
    QString m_message;
    int m_httpStatus = 0;
};

/// What a mailbox connection keeps: the access token the mail requests carry, and the
/// refresh token that renews it when it has expired.
struct InboxTokens
{
    QString accessToken;
    std::optional<QString> refreshToken;

    bool operator==(const InboxTokens &) const = default;
};

/// Everything a sign-in needs about one provider.
struct ProviderOAuthConfig
{
    InboxProvider provider = InboxProvider::gmail;
    QString clientID;
    /// Sent only when not empty: desktop clients of Google have one, public clients of
    /// Microsoft none.
    QString clientSecret;
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
    /// Always "http://host:port/path"; with port 0 the listener takes a free port and the
    /// URI is rebuilt with it.
    QString redirectURI;
    QString callbackHost;
    quint16 callbackPort = 0;
    QString scope;
    bool includeScopeInTokenRequest = false;
    QList<std::pair<QString, QString>> authorizationExtras;

    /// The configuration of this process for @p provider (Gmail or Outlook).
    /// @throws InboxOAuthError::missingClientID for a provider without a sign-in.
    [[nodiscard]] static ProviderOAuthConfig forProvider(InboxProvider provider);
};

/// @brief Connecting a Gmail or Outlook mailbox: the OAuth 2.0 authorization-code flow with
/// PKCE (S256) in the user's browser, the redirect received on a loopback listener.
namespace InboxOAuth {

/// How long the flow waits for the browser's redirect.
inline constexpr std::chrono::seconds kCallbackTimeLimit{180};
/// How long a token request may take.
inline constexpr std::chrono::seconds kTokenRequestTimeLimit{30};

/// The authorize URL: client_id, redirect_uri, response_type, scope, state, code_challenge,
/// code_challenge_method, then the provider's extras, in this order.
/// @throws InboxOAuthError (invalidAuthorizationURL)
[[nodiscard]] QUrl makeAuthorizationURL(const ProviderOAuthConfig &config, const QString &state,
                                        const QString &codeChallenge);

/// The token endpoint's reply, strictly decoded: every field optional, a field of the wrong
/// type makes the whole reply undecodable (nullopt).
struct TokenReply
{
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<qint64> expiresIn;
    std::optional<QString> tokenType;
    std::optional<QString> scope;
    std::optional<QString> error;
    std::optional<QString> errorDescription;
};
[[nodiscard]] std::optional<TokenReply> decodeTokenReply(const QByteArray &body);

/// Exchanges an authorization code for the connection's tokens.
/// @throws InboxOAuthError, NetworkError (no reply)
QCoro::Task<InboxTokens> exchangeCode(ProviderOAuthConfig config, QString code, QString codeVerifier,
                                      Sleeper *sleeper = nullptr);

/// Renews an expired access token with the refresh token. The reply's refresh token
/// replaces the old one when the provider sends a new one.
/// @throws InboxOAuthError, NetworkError
QCoro::Task<InboxTokens> refresh(ProviderOAuthConfig config, QString refreshToken, Sleeper *sleeper = nullptr);

/// The whole flow for one configuration: listener, PKCE pair and state, browser, the wait
/// (180 s on @p sleeper) and the exchange. Redirects without this flow's state are answered
/// and ignored; the wait goes on. The listener is stopped on every way out.
/// @throws InboxOAuthError, LoopbackCallbackServer::ServerError, NetworkError, CancellationError
QCoro::Task<InboxTokens> runFlow(ProviderOAuthConfig config, UrlOpener *opener, Sleeper *sleeper = nullptr,
                                 CancelToken cancel = {});

/// runFlow() with the configuration of this process for @p provider.
QCoro::Task<InboxTokens> connect(InboxProvider provider, UrlOpener *opener, Sleeper *sleeper = nullptr,
                                 CancelToken cancel = {});

} // namespace InboxOAuth
