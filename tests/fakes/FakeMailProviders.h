// SPDX-License-Identifier: MIT
#pragma once

#include "FakeHttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QStringList>

/// @brief A mail provider's OAuth 2.0 endpoints on a FakeHttpServer (Google's or Microsoft's
/// paths, as given).
///
/// - GET <authorizePath> checks the client, PKCE S256 and the redirect's loopback address and
///   answers 302 to the redirect URI with a single-use code and the caller's state (or with
///   error=access_denied when told to deny).
/// - POST <tokenPath> takes the authorization_code grant (the verifier must hash to the
///   code's challenge, the redirect URI must match, the secret must be the client's when it
///   has one and absent when it has none) and the refresh_token grant. Access tokens stay
///   valid until expireAccessTokens(); refresh tokens until revokeRefreshTokens().
class FakeMailOAuth : public QObject
{
    Q_OBJECT
public:
    FakeMailOAuth(FakeHttpServer *server, QString authorizePath, QString tokenPath, QString clientID,
                  QString clientSecret, QObject *parent = nullptr);

    /// Makes the next authorize redirect carry error=access_denied (with a description when
    /// not empty).
    void denyNextAuthorization(const QString &description) { m_deny = description.isEmpty() ? QStringLiteral(" ") : description; }
    /// A valid pair of tokens without the browser step.
    [[nodiscard]] std::pair<QString, QString> issueTokens();
    [[nodiscard]] bool acceptsAccessToken(const QString &token) const { return m_accessTokens.contains(token); }
    void expireAccessTokens() { m_accessTokens.clear(); }
    void revokeRefreshTokens() { m_refreshTokens.clear(); }
    /// The names of each token request's form fields, in the order sent.
    [[nodiscard]] QList<QStringList> tokenFormFieldNames() const { return m_formNames; }
    /// The decoded form of the last token request.
    [[nodiscard]] QHash<QString, QString> lastTokenForm() const { return m_lastForm; }

private:
    FakeReply authorize(const RecordedRequest &r);
    FakeReply token(const RecordedRequest &r);
    FakeReply tokens(bool withRefresh);

    QString m_clientID;
    QString m_clientSecret;
    QString m_deny;
    struct Code
    {
        QString challenge;
        QString redirectURI;
    };
    QHash<QString, Code> m_codes;
    QSet<QString> m_accessTokens;
    QSet<QString> m_refreshTokens;
    QList<QStringList> m_formNames;
    QHash<QString, QString> m_lastForm;
    int m_counter = 0;
};

/// @brief The Gmail API's message list and message get, over a list of full messages
/// (newest first), for bearer tokens @p accepts takes; others get 401.
class FakeGmail : public QObject
{
    Q_OBJECT
public:
    FakeGmail(FakeHttpServer *server, std::function<bool(const QString &)> accepts, QObject *parent = nullptr);

    /// Adds a message (a "users.messages" resource in format "full"); listed in the order added.
    void addMessage(const QJsonObject &message) { m_messages.append(message); }
    /// The message with this id answers @p status instead.
    void failMessage(const QString &id, int status) { m_failing.insert(id, status); }

    /// A message resource with the usual headers and @p payload.
    static QJsonObject message(const QString &id, const QString &from, const QString &subject, const QJsonObject &payload,
                               const QString &internalDate = QStringLiteral("1714560000000"));
    /// A MIME part of @p mimeType whose body is @p bytes (base64url), in @p charset when given.
    static QJsonObject part(const QString &mimeType, const QByteArray &bytes, const QString &charset = {});
    /// A multipart node holding @p parts.
    static QJsonObject multipart(const QString &mimeType, const QList<QJsonObject> &parts);

private:
    QList<QJsonObject> m_messages;
    QHash<QString, int> m_failing;
};

/// @brief Microsoft Graph's inbox message list over entries (newest first), for bearer tokens
/// @p accepts takes; others get 401.
class FakeGraphMail : public QObject
{
    Q_OBJECT
public:
    FakeGraphMail(FakeHttpServer *server, std::function<bool(const QString &)> accepts, QObject *parent = nullptr);
    void addMessage(const QJsonObject &entry) { m_entries.append(entry); }

private:
    QList<QJsonObject> m_entries;
};
