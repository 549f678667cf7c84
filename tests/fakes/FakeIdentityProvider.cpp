// SPDX-License-Identifier: MIT
#include "FakeIdentityProvider.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString s256(const QString &verifier)
{
    return QString::fromLatin1(base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)));
}

/// Decodes an application/x-www-form-urlencoded body ("+" is a space, %XX a byte).
QHash<QString, QString> parseForm(const QByteArray &body)
{
    QHash<QString, QString> out;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        auto decode = [](QByteArray b) { return QString::fromUtf8(QByteArray::fromPercentEncoding(b.replace('+', ' '))); };
        if (eq < 0)
            out.insert(decode(pair), QString());
        else
            out.insert(decode(pair.left(eq)), decode(pair.mid(eq + 1)));
    }
    return out;
}

} // namespace

FakeIdentityProvider::FakeIdentityProvider(FakeHttpServer *server, QString clientID, QStringList allowedRedirects,
                                           QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_clientID(std::move(clientID))
    , m_allowedRedirects(std::move(allowedRedirects))
    , m_now([] { return QDateTime::currentDateTimeUtc(); })
{
    m_server->routeHandler("GET", QStringLiteral("/user_management/authorize"),
                           [this](const RecordedRequest &r) { return authorize(r); });
    m_server->routeHandler("POST", QStringLiteral("/user_management/authenticate"),
                           [this](const RecordedRequest &r) { return authenticate(r); });
}

QString FakeIdentityProvider::issueCode(const QString &challenge, const QString &redirectURI)
{
    // Codes carry characters that a careless form encoder would mangle.
    const QString code = QStringLiteral("code+%1/=").arg(++m_counter);
    m_codes.insert(code, CodeInfo{challenge, redirectURI});
    return code;
}

QString FakeIdentityProvider::issueRefreshToken()
{
    const QString token = QStringLiteral("rt+%1").arg(++m_counter);
    m_refreshTokens.insert(token);
    return token;
}

QString FakeIdentityProvider::makeAccessToken(int secondsFromNow, bool withSub) const
{
    QJsonObject claims{{QStringLiteral("email"), m_account.email},
                       {QStringLiteral("exp"), double(m_now().toSecsSinceEpoch() + secondsFromNow)}};
    if (withSub)
        claims.insert(QStringLiteral("sub"), m_account.id);
    const QByteArray header = base64Url(R"({"alg":"none","typ":"JWT"})");
    return QString::fromLatin1(header + '.' + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + ".sig");
}

FakeReply FakeIdentityProvider::error(const QString &code, const QString &description, int status)
{
    return FakeReply::json(QJsonObject{{QStringLiteral("error"), code}, {QStringLiteral("error_description"), description}},
                           status);
}

FakeReply FakeIdentityProvider::authorize(const RecordedRequest &r)
{
    const QUrlQuery &q = r.query;
    auto value = [&](const char *key) { return q.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
    if (value("client_id") != m_clientID)
        return error(QStringLiteral("invalid_client"), QStringLiteral("Unknown client"));
    const QString redirect = value("redirect_uri");
    if (!m_allowedRedirects.contains(redirect))
        return error(QStringLiteral("invalid_redirect_uri"), QStringLiteral("Redirect URI is not allowed"));
    if (value("response_type") != QLatin1String("code") || value("code_challenge_method") != QLatin1String("S256")
        || value("code_challenge").size() != 43)
        return error(QStringLiteral("invalid_request"), QStringLiteral("PKCE with S256 is required"));

    auto enc = [](const QString &v) { return QUrl::toPercentEncoding(v); };
    QByteArray query;
    if (!m_denyDescription.isEmpty()) {
        query = "error=access_denied&error_description=" + enc(m_denyDescription);
        m_denyDescription.clear();
    } else {
        query = "code=" + enc(issueCode(value("code_challenge"), redirect));
    }
    query += "&state=" + enc(value("state"));
    QUrl target(redirect);
    target.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    FakeReply reply = FakeReply::text("", 302);
    reply.withHeader("Location", target.toEncoded());
    return reply;
}

FakeReply FakeIdentityProvider::authenticate(const RecordedRequest &r)
{
    if (!r.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        return error(QStringLiteral("invalid_request"), QStringLiteral("Expected a form body"));
    const auto form = parseForm(r.body);
    if (form.value(QStringLiteral("client_id")) != m_clientID)
        return error(QStringLiteral("invalid_client"), QStringLiteral("Invalid client ID."), 401);

    const QString grant = form.value(QStringLiteral("grant_type"));
    if (grant == QLatin1String("authorization_code")) {
        const QString code = form.value(QStringLiteral("code"));
        const auto it = m_codes.constFind(code);
        if (it == m_codes.constEnd())
            return error(QStringLiteral("invalid_grant"), QStringLiteral("The code has expired or is invalid."));
        const CodeInfo info = *it;
        m_codes.remove(code); // single use, even when the rest fails
        if (form.value(QStringLiteral("redirect_uri")) != info.redirectURI)
            return error(QStringLiteral("invalid_grant"), QStringLiteral("Redirect URI mismatch."));
        if (s256(form.value(QStringLiteral("code_verifier"))) != info.challenge)
            return error(QStringLiteral("invalid_grant"), QStringLiteral("PKCE verification failed."));
        return tokens();
    }
    if (grant == QLatin1String("refresh_token")) {
        const QString token = form.value(QStringLiteral("refresh_token"));
        if (!m_refreshTokens.remove(token))
            return error(QStringLiteral("invalid_grant"), QStringLiteral("Refresh token is invalid or already used."));
        return tokens();
    }
    return error(QStringLiteral("unsupported_grant_type"), QStringLiteral("Unsupported grant type."));
}

FakeReply FakeIdentityProvider::tokens()
{
    ++m_served;
    const QJsonObject user{{QStringLiteral("object"), QStringLiteral("user")},
                           {QStringLiteral("id"), m_account.id},
                           {QStringLiteral("email"), m_account.email},
                           {QStringLiteral("first_name"), m_account.firstName},
                           {QStringLiteral("last_name"), m_account.lastName}};
    return FakeReply::json(QJsonObject{{QStringLiteral("access_token"), makeAccessToken(m_lifetimeSeconds)},
                                       {QStringLiteral("refresh_token"), issueRefreshToken()},
                                       {QStringLiteral("user"), user}});
}
