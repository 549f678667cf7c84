// SPDX-License-Identifier: MIT
#pragma once

#include "FakeHttpServer.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

/// @brief A stand-in for the identity provider's user-management API on a FakeHttpServer.
///
/// - GET /user_management/authorize checks the client, the redirect URI against an
///   allow-list and the S256 challenge, and answers 302 to the redirect URI with a fresh
///   single-use code and the caller's state (or with error=access_denied when told to deny).
/// - POST /user_management/authenticate takes the form-encoded authorization_code grant
///   (the verifier must hash to the code's challenge, the redirect URI must match) or the
///   refresh_token grant (refresh tokens are single-use and rotate). Errors come back as
///   {"error", "error_description"} JSON with status 400, or as a scripted reply.
class FakeIdentityProvider : public QObject
{
    Q_OBJECT
public:
    struct Account
    {
        QString id = QStringLiteral("user_01FAKE");
        QString email = QStringLiteral("ada@example.com");
        QString firstName = QStringLiteral("Ada");
        QString lastName = QStringLiteral("Lovelace");
    };

    FakeIdentityProvider(FakeHttpServer *server, QString clientID, QStringList allowedRedirects,
                         QObject *parent = nullptr);

    void setAccount(const Account &account) { m_account = account; }
    /// Adds @p redirectURI to the allowed redirects (for listeners on ports chosen at run time).
    void allowRedirect(const QString &redirectURI) { m_allowedRedirects.append(redirectURI); }
    /// Seconds each access token lives, counted from now().
    void setAccessTokenLifetime(int seconds) { m_lifetimeSeconds = seconds; }
    /// The provider's clock (defaults to the wall clock); tests in virtual time replace it.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    /// Makes the next authorize redirect carry error=access_denied.
    void denyNextAuthorization(const QString &description) { m_denyDescription = description; }

    /// Mints a code for @p challenge and @p redirectURI without the browser step.
    QString issueCode(const QString &challenge, const QString &redirectURI);
    /// Mints a refresh token that the authenticate route accepts once.
    QString issueRefreshToken();
    /// An access token for the account, expiring @p secondsFromNow after now().
    QString makeAccessToken(int secondsFromNow, bool withSub = true) const;

    [[nodiscard]] int exchangesServed() const { return m_served; }

private:
    FakeReply authorize(const RecordedRequest &r);
    FakeReply authenticate(const RecordedRequest &r);
    FakeReply tokens();
    static FakeReply error(const QString &code, const QString &description, int status = 400);

    FakeHttpServer *m_server;
    QString m_clientID;
    QStringList m_allowedRedirects;
    Account m_account;
    int m_lifetimeSeconds = 3600;
    std::function<QDateTime()> m_now;
    QString m_denyDescription;
    struct CodeInfo
    {
        QString challenge;
        QString redirectURI;
    };
    QHash<QString, CodeInfo> m_codes;
    QSet<QString> m_refreshTokens;
    int m_counter = 0;
    int m_served = 0;
};
