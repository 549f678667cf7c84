// SPDX-License-Identifier: MIT
#include "sync/ConvexCall.h"

#include "Utilities/Constants.h"
#include "Utilities/ServiceEndpoints.h"
#include "platform/core/HttpClient.h"

#include <QJsonArray>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace CloudSyncService {

// Builds one POST to the backend's function interface, sends it and hands back the raw body of a
// successful reply. convexEndpoint checks the address before a request exists, convexRequestBody
// packs the arguments, and postConvexFunction turns a reply without a status or outside 2xx into a
// transport error. The callConvex template decodes the body on top of this;
// callConvexForAccountDeletion is that template with a strict boolean reader.
QUrl convexEndpoint(const QString &base, const QString &kind)
{
    const QUrl url(base + QStringLiteral("/api/") + kind, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw CloudSyncError::invalidURL();
    // The bearer token must never travel in the clear to another machine.
    if (!ServiceEndpoints::isSecureTransport(url))
        throw CloudSyncError::invalidURL();
    return url;
}

QByteArray convexRequestBody(const QString &path, const QJsonObject &args)
{
    QJsonObject body;
    body.insert(QStringLiteral("path"), path);
    body.insert(QStringLiteral("format"), QString::fromLatin1(kConvexArgumentFormat));
    // The argument object is the sole element of an array, so empty args still send [{}] rather
    // than [].
    body.insert(QStringLiteral("args"), QJsonArray{args});
    return Json::compact(body);
}

QCoro::Task<QByteArray> postConvexFunction(QString path, QJsonObject args, QString kind, QString accessToken,
                                           Sleeper *sleeper)
{
    const QUrl endpoint = convexEndpoint(Constants::convexURL(), kind);

    QNetworkRequest request(endpoint);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    request.setRawHeader("Convex-Client", kConvexClient);
    // Cookies are neither stored nor sent, so the request is authenticated by the bearer token
    // alone.
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);

    const HttpResponse response =
        co_await HttpClient::send(request, "POST", convexRequestBody(path, args), kConvexTimeLimit, sleeper);

    if (!response.hasHttpStatus())
        throw CloudSyncError::transport(response.transportErrorText());
    if (!response.isSuccess()) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Converting to QString is what runs the decoder, so hasError() has a meaning only after
        // this line. A 502 whose body is not UTF-8 is reported as "HTTP 502".
        const QString text = utf8.decode(response.body);
        throw CloudSyncError::transport(utf8.hasError() ? QStringLiteral("HTTP ") + QString::number(response.status)
                                                        : text);
    }
    co_return response.body;
}

QCoro::Task<std::optional<bool>> callConvexForAccountDeletion(QString path, QString kind, QString accessToken,
                                                             Sleeper *sleeper)
{
    co_return co_await callConvex<bool>(
        path, QJsonObject{}, kind, accessToken,
        [](const QJsonValue &v) {
            // Null never gets here, since readConvexReply skips the reader for it.
            if (!v.isBool())
                throw Json::JsonError(QStringLiteral("\"value\": expected a boolean"));
            return v.toBool();
        },
        true, sleeper);
}

} // namespace CloudSyncService
