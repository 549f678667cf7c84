// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Json.h"
#include "sync/CloudSyncError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Sleeper;

/// @brief The cloud workspace sync: stateless operations over the backend's HTTP function
/// interface and the local store.
namespace CloudSyncService {

/// Value of the "Convex-Client" header of every backend call.
inline constexpr const char *kConvexClient = "linux-velq-cloud-sync";
/// The "format" of every call's arguments.
inline constexpr const char *kConvexArgumentFormat = "convex_encoded_json";
/// How long one backend call may take.
inline constexpr std::chrono::milliseconds kConvexTimeLimit{30000};

/// @return the endpoint of @p kind ("query" or "mutation") under @p base: the base as
/// written, then "/api/", then the kind.
/// @throws CloudSyncError::invalidURL when that is not an absolute URL with a host, or when it
/// is not HTTPS and not plain HTTP to a loopback address (the access token travels with it).
[[nodiscard]] QUrl convexEndpoint(const QString &base, const QString &kind);

/// The request body of a call: {"path", "format": "convex_encoded_json", "args": [args]}.
[[nodiscard]] QByteArray convexRequestBody(const QString &path, const QJsonObject &args);

/// @brief Sends one function call to the configured backend and returns the body of its 2xx reply.
/// @throws CloudSyncError (invalidURL, transport).
QCoro::Task<QByteArray> postConvexFunction(QString path, QJsonObject args, QString kind, QString accessToken,
                                           Sleeper *sleeper = nullptr);

/// Reads a function's result from a reply's "value".
template<typename T>
using ValueReader = std::function<T(const QJsonValue &)>;

/// @brief Reads a 2xx reply envelope {"status", "value", "errorMessage"}. The whole envelope,
/// the value included, is read before the status is looked at.
/// @return the value, or nullopt when it is JSON null and @p nullAllowed.
/// @throws Json::JsonError for a body that is not an envelope or a value of the wrong shape;
/// CloudSyncError::convexError for status "error"; CloudSyncError::invalidResponse when the
/// value is missing, or null where the result admits none.
template<typename T>
std::optional<T> readConvexReply(const QByteArray &body, const ValueReader<T> &read, bool nullAllowed)
{
    const QJsonObject envelope = Json::parseObject(body);
    const QString status = Json::readString(envelope, QStringLiteral("status"));
    const auto errorMessage = Json::readOptionalString(envelope, QStringLiteral("errorMessage"));
    const bool hasValue = envelope.contains(QStringLiteral("value"));
    const QJsonValue raw = envelope.value(QStringLiteral("value"));
    std::optional<T> value;
    if (hasValue && !raw.isNull())
        value = read(raw);
    if (status == QLatin1String("error"))
        throw CloudSyncError::convexError(errorMessage.value_or(QStringLiteral("Unknown backend error")));
    if (!hasValue || (raw.isNull() && !nullAllowed))
        throw CloudSyncError::invalidResponse();
    return value;
}

/// @brief One backend function call: @p path ("module:function") as a @p kind ("query" or
/// "mutation") with one argument object, the access token as bearer token.
/// @return the decoded value, or nullopt for a null value where @p nullAllowed.
/// Nothing is retried or logged.
template<typename T>
QCoro::Task<std::optional<T>> callConvex(QString path, QJsonObject args, QString kind, QString accessToken,
                                         ValueReader<T> read, bool nullAllowed, Sleeper *sleeper = nullptr)
{
    const QByteArray body = co_await postConvexFunction(path, args, kind, accessToken, sleeper);
    co_return readConvexReply<T>(body, read, nullAllowed);
}

/// @brief The account deletion call of the data settings ("users:deleteAccount", a mutation).
/// @return the backend's answer, or nullopt for null.
QCoro::Task<std::optional<bool>> callConvexForAccountDeletion(QString path, QString kind, QString accessToken,
                                                             Sleeper *sleeper = nullptr);

} // namespace CloudSyncService
