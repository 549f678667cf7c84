// SPDX-License-Identifier: MIT
#include "auth/WorkOSTokenExchange.h"

#include "auth/AuthError.h"
#include "platform/core/HttpClient.h"
#include "Utilities/Json.h"
#include "Utilities/ServiceEndpoints.h"

#include <QNetworkRequest>
#include <QStringDecoder>

using namespace std::chrono_literals;

namespace {

// Trims each part, drops absent and blank ones and joins the rest in the order given: " Ada " with
// an absent second part gives "Ada". When nothing is left the result is nullopt, so callers never
// have to handle an empty name.
std::optional<QString> trimmedJoin(std::initializer_list<std::optional<QString>> parts)
{
    QStringList kept;
    for (const auto &p : parts) {
        if (!p)
            continue;
        const QString t = p->trimmed();
        if (!t.isEmpty())
            kept.append(t);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(QLatin1Char(' '));
}

// The id is read as a required member and the names and email as optional ones. A user object
// without an id therefore fails the whole reply, not just the user part.
WorkOSUser userFromJson(const QJsonObject &o)
{
    return WorkOSUser{Json::readString(o, QStringLiteral("id")), Json::readOptionalString(o, QStringLiteral("email")),
                      Json::readOptionalString(o, QStringLiteral("first_name")),
                      Json::readOptionalString(o, QStringLiteral("last_name"))};
}

} // namespace

std::optional<QString> WorkOSUser::displayName() const
{
    return trimmedJoin({firstName, lastName});
}

std::optional<QString> AccessTokenClaims::displayName() const
{
    if (name && !name->isEmpty())
        return name;
    // Each half is picked on its own, so a given_name can be paired with a last_name. Presence
    // decides here, not content: a given_name that is there but blank is still the one used, and
    // trimmedJoin then drops it.
    return trimmedJoin({givenName ? givenName : firstName, familyName ? familyName : lastName});
}

WorkOSAuthenticateResponse WorkOSAuthenticateResponse::fromJson(const QJsonObject &o)
{
    WorkOSAuthenticateResponse r;
    r.accessToken = Json::readString(o, QStringLiteral("access_token"));
    r.refreshToken = Json::readOptionalString(o, QStringLiteral("refresh_token"));
    // A reply without a user is accepted and leaves r.user unset, but a user that is present has
    // to parse.
    if (const auto user = Json::readOptionalObject(o, QStringLiteral("user")))
        r.user = userFromJson(*user);
    return r;
}

namespace WorkOSTokenExchange {

// The grant and client ID are taken by value because the coroutine frame must own them across the
// suspension. The sleeper is a bare pointer, so a caller that passes one has to keep it alive
// until the task ends.
QCoro::Task<WorkOSAuthenticateResponse> exchange(TokenGrant grant, QString clientID, Sleeper *sleeper)
{
    const QUrl endpoint = ServiceEndpoints::url(CloudService::WorkOS, QStringLiteral("/user_management/authenticate"));
    // Checked before the form is built, so that no code or token is ever sent to an endpoint
    // without secure transport.
    if (!endpoint.isValid() || !ServiceEndpoints::isSecureTransport(endpoint))
        throw AuthError::invalidTokenEndpoint();

    QList<std::pair<QString, QString>> fields;
    // The verifier must be the one whose challenge opened the authorization request, and the
    // redirect URI must be the one sent there, or the provider refuses the code.
    if (const auto *code = std::get_if<AuthorizationCodeGrant>(&grant)) {
        fields = {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                  {QStringLiteral("client_id"), clientID},
                  {QStringLiteral("code"), code->code},
                  {QStringLiteral("code_verifier"), code->codeVerifier},
                  {QStringLiteral("redirect_uri"), code->redirectURI}};
    } else {
        // TokenGrant has two alternatives, so after the failed get_if this one must hold a
        // RefreshTokenGrant. A third kind of grant would need its own branch before this one.
        fields = {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                  {QStringLiteral("client_id"), clientID},
                  {QStringLiteral("refresh_token"), std::get<RefreshTokenGrant>(grant).refreshToken}};
    }

    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // With both cookie attributes on Manual, the exchange neither sends cookies from the network
    // manager's jar nor stores those of the reply; the form fields alone identify the request.
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    // The reply carries tokens, so it is neither answered from a cache nor written to one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(20000); // no byte for 20 s; the whole exchange gets 25 s below

    const HttpResponse response =
        co_await HttpClient::send(request, "POST", HttpClient::formBody(fields), 25s, sleeper);

    // Without a status no HTTP answer arrived at all. A timeout can show up either as the timedOut
    // flag or as a transport error, and both get the same advice to the user.
    if (!response.hasHttpStatus()) {
        if (response.timedOut || response.transportError == QNetworkReply::TimeoutError)
            throw AuthError::tokenExchangeFailed(QStringLiteral("Token exchange timed out. Check your network and try again."));
        throw AuthError::tokenExchangeFailed(response.transportErrorText());
    }

    if (!response.isSuccess()) {
        // The AuthError thrown inside this block passes the handler below, which takes JsonError
        // only. A 400 with {"error":"invalid_grant"} reports "invalid_grant", or the
        // error_description when there is one. A body that is not such an object, say a plain "Bad
        // gateway" with 502, ends in the handler as "HTTP 502: Bad gateway".
        try {
            const QJsonObject o = Json::parseObject(response.body);
            const QString error = Json::readString(o, QStringLiteral("error"));
            const auto description = Json::readOptionalString(o, QStringLiteral("error_description"));
            throw AuthError::tokenExchangeFailed(description ? *description : error, response.status);
        } catch (const Json::JsonError &) {
            // Stateless makes a character cut off at the end of the body count as an error instead
            // of being held for a next chunk. hasError() tells something only after the decoded
            // text has been converted to a QString, so the order of these lines matters.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString text = utf8.decode(response.body);
            if (utf8.hasError())
                text = QStringLiteral("Unknown error");
            throw AuthError::tokenExchangeFailed(QStringLiteral("HTTP %1: %2").arg(response.status).arg(text), response.status);
        }
    }

    // Both bad JSON and a missing or mistyped member end up here as invalidTokenResponse, which
    // keeps the promise that callers see AuthError only.
    try {
        co_return WorkOSAuthenticateResponse::fromJson(Json::parseObject(response.body));
    } catch (const Json::JsonError &e) {
        throw AuthError::invalidTokenResponse(e.message());
    }
}

std::optional<AccessTokenClaims> decodeClaims(const QString &accessToken)
{
    const QStringList pieces = accessToken.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // A token reads header.payload.signature. Two pieces are enough, since the signature is not
    // used here.
    if (pieces.size() < 2)
        return std::nullopt;
    QString payload = pieces.at(1);
    // Tokens use the URL-safe base64 alphabet without padding, while the strict decoder below
    // expects the standard one. A payload of 6 characters gets "==" to reach 8.
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (payload.size() % 4 != 0)
        payload.append(QLatin1Char('='));
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // A single claim of the wrong type makes the whole token unreadable, while a claim that is
    // absent just stays unset.
    try {
        const QJsonObject o = Json::parseObject(*decoded);
        AccessTokenClaims c;
        c.sub = Json::readOptionalString(o, QStringLiteral("sub"));
        c.email = Json::readOptionalString(o, QStringLiteral("email"));
        c.name = Json::readOptionalString(o, QStringLiteral("name"));
        c.givenName = Json::readOptionalString(o, QStringLiteral("given_name"));
        c.familyName = Json::readOptionalString(o, QStringLiteral("family_name"));
        c.firstName = Json::readOptionalString(o, QStringLiteral("first_name"));
        c.lastName = Json::readOptionalString(o, QStringLiteral("last_name"));
        c.exp = Json::readOptionalDouble(o, QStringLiteral("exp"));
        return c;
    } catch (const Json::JsonError &) {
        return std::nullopt;
    }
}

bool isExpiring(const QString &accessToken, const Clock &clock)
{
    const auto claims = decodeClaims(accessToken);
    if (!claims || !claims->exp)
        return false;
    // Dividing by 1000.0 keeps the milliseconds. With exp 1000, a clock at 940.000 s counts as
    // expiring and one at 939.999 s does not.
    const double nowSeconds = static_cast<double>(clock.now().toMSecsSinceEpoch()) / 1000.0;
    return *claims->exp <= nowSeconds + 60.0;
}

} // namespace WorkOSTokenExchange
