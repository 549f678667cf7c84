// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/CancelToken.h"
#include "Utilities/Sleeper.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

/// What came back for one HTTP request.
struct HttpResponse
{
    /// HTTP status, or 0 when no HTTP reply arrived.
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    /// Transport failure (no reply, connection lost, aborted). An HTTP error status is not one.
    /// A reply cut off after its status line carries one too: then the status is set and the
    /// body holds only what arrived.
    QNetworkReply::NetworkError transportError = QNetworkReply::NoError;
    /// The request ran out of its time limit and was aborted.
    bool timedOut = false;
    /// The reply's body grew past the request's reply limit (kReplyLimitAttribute) and was
    /// aborted; the body holds nothing of it.
    bool tooLarge = false;

    [[nodiscard]] bool hasHttpStatus() const { return status > 0; }
    [[nodiscard]] bool isSuccess() const { return status >= 200 && status < 300; }
    /// Whether the whole reply arrived (false for a status whose body was cut off).
    [[nodiscard]] bool isComplete() const { return hasHttpStatus() && transportError == QNetworkReply::NoError; }
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
    /// A user-facing description of the transport failure, in the interface language. It
    /// never contains the URL (Qt's own error strings do, and URLs can carry keys).
    [[nodiscard]] QString transportErrorText() const;
    /// The same description in English, for the log.
    [[nodiscard]] QString transportErrorLogText() const;
};

/// @brief The app's one QNetworkAccessManager and an awaited request with a time limit.
///
/// The time limit runs on the given Sleeper, so tests can expire it in virtual time. The
/// HTTP status is always read, whatever Qt reports as the reply's error, so a 429 or 503
/// reaches the caller as a status and not as a transport failure.
namespace HttpClient {

/// The manager every request of the main thread goes through.
[[nodiscard]] QNetworkAccessManager &manager();
/// Deletes the manager, which stops its network thread; the next manager() makes a new one.
/// Called before the application object goes, so that the thread never delivers an event
/// (a connection closing, a timer) after it.
void releaseManager();

/// @brief A request attribute (bool): send the request's last bytes at once.
///
/// Qt's HTTP code never turns off Nagle's algorithm on its sockets, so the last partial
/// segment of an upload can wait for the server's delayed acknowledgement (40 ms on Linux)
/// before it leaves. With this attribute set, send() switches the delay off (TCP_NODELAY)
/// on this process's connections to the request's port once the whole body has been handed
/// to the socket, which also sends the held segment.
inline constexpr auto kLowDelayAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

/// @brief A request attribute (qint64): the most body bytes the reply may carry.
///
/// A reply that announces more, or brings more, is aborted at once (HttpResponse::tooLarge),
/// so a runaway or hostile server costs at most this much memory. Without it a reply is
/// taken whatever its size.
inline constexpr auto kReplyLimitAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 2);

/// Sends @p body with @p method and waits for the whole reply, at most @p timeLimit.
/// @throws CancellationError when @p token is cancelled; the request is aborted.
QCoro::Task<HttpResponse> send(QNetworkRequest request, QByteArray method, QByteArray body,
                               std::chrono::milliseconds timeLimit, Sleeper *sleeper = nullptr,
                               CancelToken token = {});

/// @brief Takes a successful reply's body as it arrives, piece by piece; returns false to stop
/// reading (the request is then aborted).
using BodyReader = std::function<bool(const QByteArray &piece)>;

/// @brief Like send(), but a 2xx reply's body goes to @p reader as it arrives instead of into
/// the response (whose body then stays empty). Any other status keeps its body in the
/// response, for the caller's error text. A reader that stops the request gets a response
/// with OperationCanceledError as its transport error.
QCoro::Task<HttpResponse> sendStreaming(QNetworkRequest request, QByteArray method, QByteArray body,
                                        std::chrono::milliseconds timeLimit, BodyReader reader,
                                        Sleeper *sleeper = nullptr, CancelToken token = {});

/// Text of a transport failure in the words a user understands, in the interface language,
/// without any URL.
[[nodiscard]] QString describeTransportError(QNetworkReply::NetworkError error, bool timedOut = false);
/// The same text in English, for the log.
[[nodiscard]] QString describeTransportErrorForLog(QNetworkReply::NetworkError error, bool timedOut = false);

/// Form body (application/x-www-form-urlencoded) of @p fields in order. Every character
/// outside the unreserved set is percent-encoded, "+" included, so values reach the
/// server unchanged.
[[nodiscard]] QByteArray formBody(const QList<std::pair<QString, QString>> &fields);

/// Whether @p value can go into a header as it stands: printable ASCII, no spaces or
/// line breaks that could end the header or start another.
[[nodiscard]] bool isHeaderSafe(const QString &value);

} // namespace HttpClient
