// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

/// @brief The error of sign-in. Its description is what every screen shows.
class AuthError : public std::runtime_error
{
public:
    enum class Kind {
        callbackPortInUse,
        providerDeniedAuthorization,
        tokenExchangeFailed,
        invalidTokenResponse,
        missingClientID,
        invalidAuthorizationURL,
        unableToOpenBrowser,
        loginTimedOut,
        missingAuthorizationCode,
        missingAuthorizationState,
        invalidAuthorizationState,
        invalidTokenEndpoint,
        missingIdentity,
    };

    static AuthError callbackPortInUse(quint16 port, const QString &redirectURI);
    static AuthError providerDeniedAuthorization(const QString &message);
    /// @param httpStatus the provider's HTTP status when it answered, 0 when it could not be reached.
    static AuthError tokenExchangeFailed(const QString &message, int httpStatus = 0);
    static AuthError invalidTokenResponse(const QString &message);
    static AuthError missingClientID() { return AuthError(Kind::missingClientID); }
    static AuthError invalidAuthorizationURL() { return AuthError(Kind::invalidAuthorizationURL); }
    static AuthError unableToOpenBrowser() { return AuthError(Kind::unableToOpenBrowser); }
    static AuthError loginTimedOut() { return AuthError(Kind::loginTimedOut); }
    static AuthError missingAuthorizationCode() { return AuthError(Kind::missingAuthorizationCode); }
    static AuthError missingAuthorizationState() { return AuthError(Kind::missingAuthorizationState); }
    static AuthError invalidAuthorizationState() { return AuthError(Kind::invalidAuthorizationState); }
    static AuthError invalidTokenEndpoint() { return AuthError(Kind::invalidTokenEndpoint); }
    static AuthError missingIdentity() { return AuthError(Kind::missingIdentity); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The message a failed exchange or a refused authorization carried, if any.
    [[nodiscard]] QString message() const { return m_message; }
    /// For a failed exchange: the provider's HTTP status, or 0 when no answer came.
    [[nodiscard]] int httpStatus() const { return m_httpStatus; }
    /// The provider refused the grant (a 4xx answer): the tokens sent are no good.
    [[nodiscard]] bool isRejectionByProvider() const
    {
        return m_kind == Kind::tokenExchangeFailed && m_httpStatus >= 400 && m_httpStatus < 500;
    }
    /// The text shown to the user (English only, as the provider's own texts are).
    [[nodiscard]] QString errorDescription() const;

private:
    explicit AuthError(Kind kind, QString message = {}, quint16 port = 0);
    Kind m_kind;
    QString m_message;
    quint16 m_port = 0;
    int m_httpStatus = 0;
};
