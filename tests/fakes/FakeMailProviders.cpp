// SPDX-License-Identifier: MIT
#include "FakeMailProviders.h"

#include <QCryptographicHash>
#include <QJsonArray>

namespace FakeMailDetail {

QString s256(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

/// An application/x-www-form-urlencoded body as (name, value) pairs in order.
QList<std::pair<QString, QString>> formPairs(const QByteArray &body)
{
    QList<std::pair<QString, QString>> out;
    auto decode = [](QByteArray b) { return QString::fromUtf8(QByteArray::fromPercentEncoding(b.replace('+', ' '))); };
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        out.append(eq < 0 ? std::pair{decode(pair), QString()} : std::pair{decode(pair.left(eq)), decode(pair.mid(eq + 1))});
    }
    return out;
}

FakeReply oauthError(const QString &code, const QString &description, int status = 400)
{
    return FakeReply::json(QJsonObject{{QStringLiteral("error"), code}, {QStringLiteral("error_description"), description}},
                           status);
}

QString bearer(const RecordedRequest &r)
{
    const QByteArray h = r.header("Authorization");
    return h.startsWith("Bearer ") ? QString::fromUtf8(h.mid(7)) : QString();
}

FakeReply unauthorized()
{
    return FakeReply::json(QJsonObject{{QStringLiteral("error"),
                                        QJsonObject{{QStringLiteral("code"), 401},
                                                    {QStringLiteral("message"), QStringLiteral("Invalid Credentials")}}}},
                           401);
}

} // namespace FakeMailDetail


FakeMailOAuth::FakeMailOAuth(FakeHttpServer *server, QString authorizePath, QString tokenPath, QString clientID,
                             QString clientSecret, QObject *parent)
    : QObject(parent)
    , m_clientID(std::move(clientID))
    , m_clientSecret(std::move(clientSecret))
{
    server->routeHandler("GET", authorizePath, [this](const RecordedRequest &r) { return authorize(r); });
    server->routeHandler("POST", tokenPath, [this](const RecordedRequest &r) { return token(r); });
}

std::pair<QString, QString> FakeMailOAuth::issueTokens()
{
    const QString access = QStringLiteral("ya29.access+%1/=").arg(++m_counter);
    const QString refresh = QStringLiteral("1//refresh+%1").arg(++m_counter);
    m_accessTokens.insert(access);
    m_refreshTokens.insert(refresh);
    return {access, refresh};
}

FakeReply FakeMailOAuth::authorize(const RecordedRequest &r)
{
    auto value = [&](const char *key) { return r.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
    if (value("client_id") != m_clientID)
        return FakeMailDetail::oauthError(QStringLiteral("invalid_client"), QStringLiteral("The OAuth client was not found."));
    const QUrl redirect(value("redirect_uri"));
    const QString host = redirect.host();
    if (redirect.scheme() != QLatin1String("http") || redirect.port() <= 0
        || (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost") && host != QLatin1String("::1")))
        return FakeMailDetail::oauthError(QStringLiteral("invalid_request"), QStringLiteral("redirect_uri must be a loopback address"));
    if (value("response_type") != QLatin1String("code") || value("code_challenge_method") != QLatin1String("S256")
        || value("code_challenge").size() != 43 || value("state").isEmpty())
        return FakeMailDetail::oauthError(QStringLiteral("invalid_request"), QStringLiteral("PKCE with S256 and a state are required"));

    auto enc = [](const QString &v) { return QUrl::toPercentEncoding(v); };
    QByteArray back;
    if (!m_deny.isEmpty()) {
        back = "error=access_denied";
        if (!m_deny.trimmed().isEmpty())
            back += "&error_description=" + enc(m_deny);
        m_deny.clear();
    } else {
        const QString code = QStringLiteral("4/code+%1/=").arg(++m_counter);
        m_codes.insert(code, Code{value("code_challenge"), value("redirect_uri")});
        back = "code=" + enc(code);
    }
    back += "&state=" + enc(value("state"));
    QUrl target = redirect;
    target.setQuery(QString::fromLatin1(back), QUrl::StrictMode);
    FakeReply reply = FakeReply::text("", 302);
    reply.withHeader("Location", target.toEncoded());
    return reply;
}

FakeReply FakeMailOAuth::token(const RecordedRequest &r)
{
    if (!r.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        return FakeMailDetail::oauthError(QStringLiteral("invalid_request"), QStringLiteral("Expected a form body"));
    const auto pairs = FakeMailDetail::formPairs(r.body);
    QStringList names;
    QHash<QString, QString> form;
    for (const auto &[name, value] : pairs) {
        names.append(name);
        form.insert(name, value);
    }
    m_formNames.append(names);
    m_lastForm = form;
    if (form.value(QStringLiteral("client_id")) != m_clientID)
        return FakeMailDetail::oauthError(QStringLiteral("invalid_client"), QStringLiteral("Unknown client."), 401);
    // A confidential client must prove itself; a public one must not send a secret.
    if (m_clientSecret.isEmpty() ? form.contains(QStringLiteral("client_secret"))
                                 : form.value(QStringLiteral("client_secret")) != m_clientSecret)
        return FakeMailDetail::oauthError(QStringLiteral("invalid_client"), QStringLiteral("Client authentication failed."), 401);

    const QString grant = form.value(QStringLiteral("grant_type"));
    if (grant == QLatin1String("authorization_code")) {
        const QString code = form.value(QStringLiteral("code"));
        const auto it = m_codes.constFind(code);
        if (it == m_codes.constEnd())
            return FakeMailDetail::oauthError(QStringLiteral("invalid_grant"), QStringLiteral("Malformed auth code."));
        const Code info = *it;
        m_codes.remove(code);
        if (form.value(QStringLiteral("redirect_uri")) != info.redirectURI)
            return FakeMailDetail::oauthError(QStringLiteral("invalid_grant"), QStringLiteral("Bad Request: redirect_uri mismatch"));
        if (FakeMailDetail::s256(form.value(QStringLiteral("code_verifier"))) != info.challenge)
            return FakeMailDetail::oauthError(QStringLiteral("invalid_grant"), QStringLiteral("Invalid code verifier."));
        return tokens(true);
    }
    if (grant == QLatin1String("refresh_token")) {
        if (!m_refreshTokens.contains(form.value(QStringLiteral("refresh_token"))))
            return FakeMailDetail::oauthError(QStringLiteral("invalid_grant"), QStringLiteral("Token has been expired or revoked."));
        return tokens(false);
    }
    return FakeMailDetail::oauthError(QStringLiteral("unsupported_grant_type"), QStringLiteral("Invalid grant_type."));
}

FakeReply FakeMailOAuth::tokens(bool withRefresh)
{
    const auto [access, refresh] = issueTokens();
    QJsonObject body{{QStringLiteral("access_token"), access},
                     {QStringLiteral("expires_in"), 3599},
                     {QStringLiteral("token_type"), QStringLiteral("Bearer")}};
    if (withRefresh)
        body.insert(QStringLiteral("refresh_token"), refresh);
    return FakeReply::json(body);
}

FakeGmail::FakeGmail(FakeHttpServer *server, std::function<bool(const QString &)> accepts, QObject *parent)
    : QObject(parent)
{
    server->routeHandler("GET", QStringLiteral("/gmail/v1/users/me/messages"), [this, accepts](const RecordedRequest &r) {
        if (!accepts(FakeMailDetail::bearer(r)))
            return FakeMailDetail::unauthorized();
        const int max = r.query.queryItemValue(QStringLiteral("maxResults")).toInt();
        QJsonArray refs;
        for (const QJsonObject &m : std::as_const(m_messages)) {
            if (refs.size() >= max)
                break;
            refs.append(QJsonObject{{QStringLiteral("id"), m.value(QStringLiteral("id"))},
                                    {QStringLiteral("threadId"), m.value(QStringLiteral("id"))}});
        }
        QJsonObject reply{{QStringLiteral("resultSizeEstimate"), refs.size()}};
        if (!refs.isEmpty())
            reply.insert(QStringLiteral("messages"), refs);
        return FakeReply::json(reply);
    });
    server->routeHandler("GET", QStringLiteral("/gmail/v1/users/me/messages/*"), [this, accepts](const RecordedRequest &r) {
        if (!accepts(FakeMailDetail::bearer(r)))
            return FakeMailDetail::unauthorized();
        // The identifier is the one segment after ".../messages/", still encoded as sent.
        const QByteArray path = r.target.left(r.target.indexOf('?'));
        const QByteArray segment = path.mid(path.lastIndexOf('/') + 1);
        const QString id = QString::fromUtf8(QByteArray::fromPercentEncoding(segment));
        if (const auto failing = m_failing.constFind(id); failing != m_failing.constEnd())
            return FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("not found")}}, *failing);
        for (const QJsonObject &m : std::as_const(m_messages)) {
            if (m.value(QStringLiteral("id")).toString() == id)
                return FakeReply::json(m);
        }
        return FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Requested entity was not found.")}}, 404);
    });
}

QJsonObject FakeGmail::message(const QString &id, const QString &from, const QString &subject, const QJsonObject &payload,
                               const QString &internalDate)
{
    QJsonObject withHeaders = payload;
    QJsonArray headers = payload.value(QStringLiteral("headers")).toArray();
    headers.prepend(QJsonObject{{QStringLiteral("name"), QStringLiteral("Subject")}, {QStringLiteral("value"), subject}});
    headers.prepend(QJsonObject{{QStringLiteral("name"), QStringLiteral("From")}, {QStringLiteral("value"), from}});
    withHeaders.insert(QStringLiteral("headers"), headers);
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("threadId"), id},
                       {QStringLiteral("snippet"), subject.left(40)},
                       {QStringLiteral("internalDate"), internalDate},
                       {QStringLiteral("payload"), withHeaders}};
}

QJsonObject FakeGmail::part(const QString &mimeType, const QByteArray &bytes, const QString &charset)
{
    const QString contentType = charset.isEmpty() ? mimeType : mimeType + QStringLiteral("; charset=\"") + charset + QLatin1Char('"');
    return QJsonObject{
        {QStringLiteral("mimeType"), mimeType},
        {QStringLiteral("headers"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Content-Type")},
                                                           {QStringLiteral("value"), contentType}}}},
        {QStringLiteral("body"),
         QJsonObject{{QStringLiteral("size"), bytes.size()},
                     {QStringLiteral("data"), QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding
                                                                                 | QByteArray::OmitTrailingEquals))}}}};
}

QJsonObject FakeGmail::multipart(const QString &mimeType, const QList<QJsonObject> &parts)
{
    QJsonArray array;
    for (const QJsonObject &p : parts)
        array.append(p);
    return QJsonObject{{QStringLiteral("mimeType"), mimeType},
                       {QStringLiteral("body"), QJsonObject{{QStringLiteral("size"), 0}}},
                       {QStringLiteral("parts"), array}};
}

FakeGraphMail::FakeGraphMail(FakeHttpServer *server, std::function<bool(const QString &)> accepts, QObject *parent)
    : QObject(parent)
{
    server->routeHandler("GET", QStringLiteral("/v1.0/me/mailFolders/inbox/messages"),
                         [this, accepts](const RecordedRequest &r) {
                             if (!accepts(FakeMailDetail::bearer(r)))
                                 return FakeMailDetail::unauthorized();
                             const int top = r.query.queryItemValue(QStringLiteral("$top")).toInt();
                             QJsonArray value;
                             for (const QJsonObject &e : std::as_const(m_entries)) {
                                 if (value.size() >= top)
                                     break;
                                 value.append(e);
                             }
                             return FakeReply::json(QJsonObject{{QStringLiteral("value"), value}});
                         });
}
