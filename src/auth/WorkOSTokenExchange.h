// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Clock.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

/// The identity provider's user, as its authenticate reply gives it.
struct WorkOSUser
{
    QString id;
    std::optional<QString> email;
    std::optional<QString> firstName;
    std::optional<QString> lastName;

    /// First and last name, trimmed, empties dropped, joined by one space; nullopt when nothing is left.
    [[nodiscard]] std::optional<QString> displayName() const;
};

/// A successful authenticate reply.
struct WorkOSAuthenticateResponse
{
    QString accessToken;
    std::optional<QString> refreshToken;
    std::optional<WorkOSUser> user;

    /// @throws Json::JsonError when the object lacks "access_token" or a member has the wrong type.
    static WorkOSAuthenticateResponse fromJson(const QJsonObject &o);
};

/// The readable claims of an access token. The signature is not checked: the claims only
/// name the user and tell when to refresh.
struct AccessTokenClaims
{
    std::optional<QString> sub;
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> givenName;
    std::optional<QString> familyName;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<double> exp; ///< seconds since 1970

    /// The "name" claim when not empty (as it is), else given/first and family/last names joined.
    [[nodiscard]] std::optional<QString> displayName() const;
};

/// What is traded for tokens.
struct AuthorizationCodeGrant
{
    QString code;
    QString codeVerifier;
    QString redirectURI;
};
struct RefreshTokenGrant
{
    QString refreshToken;
};
using TokenGrant = std::variant<AuthorizationCodeGrant, RefreshTokenGrant>;

/// @brief The token exchange with the identity provider's "/user_management/authenticate".
namespace WorkOSTokenExchange {

/// Sends one form-encoded exchange and returns the provider's reply.
/// @throws AuthError (tokenExchangeFailed, invalidTokenResponse, invalidTokenEndpoint) only.
/// Nothing about the request or the reply is logged.
QCoro::Task<WorkOSAuthenticateResponse> exchange(TokenGrant grant, QString clientID, Sleeper *sleeper = nullptr);

/// The claims of @p accessToken's payload, or nullopt when it cannot be read.
[[nodiscard]] std::optional<AccessTokenClaims> decodeClaims(const QString &accessToken);

/// True when the token's exp is at or before now + 60 s; false without readable claims or exp.
[[nodiscard]] bool isExpiring(const QString &accessToken, const Clock &clock);

} // namespace WorkOSTokenExchange
