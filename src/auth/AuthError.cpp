// SPDX-License-Identifier: MIT
#include "auth/AuthError.h"

AuthError::AuthError(Kind kind, QString message, quint16 port)
    : std::runtime_error("AuthError")
    , m_kind(kind)
    , m_message(std::move(message))
    , m_port(port)
{
}

AuthError AuthError::callbackPortInUse(quint16 port, const QString &redirectURI)
{
    return AuthError(Kind::callbackPortInUse, redirectURI, port);
}

AuthError AuthError::providerDeniedAuthorization(const QString &message)
{
    return AuthError(Kind::providerDeniedAuthorization, message);
}

AuthError AuthError::tokenExchangeFailed(const QString &message, int httpStatus)
{
    AuthError e(Kind::tokenExchangeFailed, message);
    e.m_httpStatus = httpStatus;
    return e;
}

AuthError AuthError::invalidTokenResponse(const QString &message)
{
    return AuthError(Kind::invalidTokenResponse, message);
}

QString AuthError::errorDescription() const
{
    switch (m_kind) {
    case Kind::callbackPortInUse:
        return QString::fromUtf8("Couldn\u2019t start local callback server on port ") + QString::number(m_port)
            + QStringLiteral(". Close any app using that port or update WORKOS_NATIVE_REDIRECT_URI/WORKOS_REDIRECT_URI (current: ")
            + m_message + QStringLiteral(").");
    case Kind::providerDeniedAuthorization: return QStringLiteral("Sign in failed: ") + m_message;
    case Kind::tokenExchangeFailed: return QStringLiteral("Authentication failed: ") + m_message;
    case Kind::invalidTokenResponse: return QStringLiteral("Received an invalid authentication response: ") + m_message;
    case Kind::missingClientID: return QStringLiteral("Missing WorkOS client ID. Check WORKOS_CLIENT_ID in your environment.");
    case Kind::invalidAuthorizationURL: return QStringLiteral("Could not construct WorkOS authorization URL.");
    case Kind::unableToOpenBrowser: return QStringLiteral("Could not open browser for sign in.");
    case Kind::loginTimedOut: return QStringLiteral("Sign in timed out. Please try again.");
    case Kind::missingAuthorizationCode: return QStringLiteral("Sign in callback did not include an authorization code.");
    case Kind::missingAuthorizationState: return QStringLiteral("Sign in callback did not include a state value.");
    case Kind::invalidAuthorizationState: return QStringLiteral("Sign in state validation failed. Please try again.");
    case Kind::invalidTokenEndpoint: return QStringLiteral("WorkOS token endpoint is invalid.");
    case Kind::missingIdentity: return QStringLiteral("Authentication response did not include a user identity.");
    }
    return {};
}
