// SPDX-License-Identifier: MIT
#include "platform/core/HttpClient.h"

#include "Utilities/Localization.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QPointer>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace HttpClient {

namespace {

/// How far Qt's network thread may read a reply ahead of this thread.
constexpr qint64 kReadAhead = 256 * 1024;

struct Race
{
    bool finished = false;
    bool timedOut = false;
};

QCoro::Task<void> abortWhenLate(QPointer<QNetworkReply> reply, std::chrono::milliseconds limit, Sleeper *sleeper,
                                CancelToken stop, std::shared_ptr<Race> race)
{
    try {
        co_await sleeper->sleep(limit, stop);
    } catch (const CancellationError &) {
        co_return;
    }
    if (!race->finished && reply) {
        race->timedOut = true;
        reply->abort();
    }
}

bool isSuccessStatus(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

/// What a request does with its reply's body while it arrives.
struct Intake
{
    BodyReader reader;
    qint64 limit = 0; ///< the most body bytes taken; 0 for no limit
    qint64 received = 0;
    QByteArray kept; ///< the body read so far, when it is not the reader's
    bool readerStopped = false;
    bool tooLarge = false;

    /// Refuses a reply that announces more than the limit before any of it is read.
    void checkAnnounced(QNetworkReply *reply)
    {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!tooLarge && announced.isValid() && announced.toLongLong() > limit)
            refuse(reply);
    }

    /// Takes what has arrived: a successful reply's pieces go to the reader; any other body
    /// is kept, counted against the limit when there is one. Everything is read as it comes,
    /// since Qt reads only a little ahead of this (kReadAhead).
    void take(QNetworkReply *reply)
    {
        if (readerStopped || tooLarge)
            return;
        const bool toReader = reader && isSuccessStatus(reply);
        const QByteArray piece = reply->readAll();
        if (piece.isEmpty())
            return;
        received += piece.size();
        if (limit > 0 && received > limit) {
            refuse(reply);
            return;
        }
        if (!toReader) {
            kept += piece;
        } else if (!reader(piece)) {
            readerStopped = true;
            reply->abort();
        }
    }

    void refuse(QNetworkReply *reply)
    {
        tooLarge = true;
        kept = QByteArray();
        reply->abort();
    }
};

/// @return whether Qt's @p error for a reply with HTTP status @p status says that the
/// transfer itself broke, rather than restating the status (Qt turns a 404 into
/// ContentNotFoundError, a 407 into ProxyAuthenticationRequiredError and so on).
bool isTransferFailure(QNetworkReply::NetworkError error, int status)
{
    if (error == QNetworkReply::NoError)
        return false;
    if (error == QNetworkReply::ProxyAuthenticationRequiredError)
        return status != 407;
    // Connection and proxy failures (1 to 199), and broken framing or encoding.
    return int(error) < 200 || error == QNetworkReply::ProtocolFailure;
}

/// @return whether @p reply carried fewer body bytes than its Content-Length announced: a
/// connection that broke after the headers. Qt reports that as a lost connection only when
/// it comes before the reply is taken as finished; with an error status it may report the
/// status instead. A coded body (gzip and the like) is measured after decoding, so it is
/// never compared.
bool endedShort(const QNetworkReply *reply, const QByteArray &method, qint64 received)
{
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Replies that never carry a body, whatever length they name.
    if (!announced.isValid() || method == "HEAD" || status < 200 || status == 204 || status == 304)
        return false;
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity")
        return false;
    return received < announced.toLongLong();
}

/// @brief Turns Nagle's algorithm off on every TCP socket of this process whose peer port is
/// @p peerPort, which also sends a segment the kernel is holding back.
///
/// Qt keeps its HTTP sockets to itself (on its own thread), so they are found among the
/// process's open descriptors. A descriptor closed and reused meanwhile costs nothing worse
/// than the option on another connection to the same port.
void sendHeldSegments(quint16 peerPort)
{
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return;
    const int own = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        bool ok = false;
        const int fd = QByteArray(entry->d_name).toInt(&ok);
        if (!ok || fd == own)
            continue;
        struct stat info{};
        if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        int protocol = 0;
        socklen_t size = sizeof protocol;
        if (::getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) != 0 || protocol != IPPROTO_TCP)
            continue;
        sockaddr_storage peer{};
        socklen_t peerSize = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        quint16 port = 0;
        if (peer.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port);
        else if (peer.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port);
        if (port != peerPort)
            continue;
        const int on = 1;
        (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ::closedir(dir);
}

} // namespace

namespace {
QNetworkAccessManager *g_manager = nullptr;
} // namespace

QNetworkAccessManager &manager()
{
    if (!g_manager) {
        g_manager = new QNetworkAccessManager();
        g_manager->setAutoDeleteReplies(false);
        // Redirects are followed only within the same scheme and never from HTTPS to HTTP.
        g_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return *g_manager;
}

void releaseManager()
{
    delete g_manager;
    g_manager = nullptr;
}

QCoro::Task<HttpResponse> send(QNetworkRequest request, QByteArray method, QByteArray body,
                               std::chrono::milliseconds timeLimit, Sleeper *sleeper, CancelToken token)
{
    return sendStreaming(std::move(request), std::move(method), std::move(body), timeLimit, {}, sleeper, token);
}

QCoro::Task<HttpResponse> sendStreaming(QNetworkRequest request, QByteArray method, QByteArray body,
                                        std::chrono::milliseconds timeLimit, BodyReader reader, Sleeper *sleeper,
                                        CancelToken token)
{
    token.throwIfCancelled();
    if (!sleeper)
        sleeper = &Sleeper::system();
    std::unique_ptr<QNetworkReply> reply(manager().sendCustomRequest(request, method, body));
    token.bind(reply.get());
    if (request.attribute(kLowDelayAttribute).toBool() && !body.isEmpty()) {
        const quint16 port = quint16(request.url().port(request.url().scheme() == QLatin1String("https") ? 443 : 80));
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), [port](qint64 sent, qint64 total) {
            if (total > 0 && sent == total)
                sendHeldSegments(port);
        });
    }

    // A successful reply's body goes to the reader as it arrives; an error status keeps its
    // body for the caller. With a reply limit every piece is counted as it comes.
    auto intake = std::make_shared<Intake>();
    intake->reader = std::move(reader);
    intake->limit = request.attribute(kReplyLimitAttribute).toLongLong();
    QNetworkReply *const raw = reply.get();
    if (intake->reader || intake->limit > 0) {
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, intake] { intake->take(raw); });
        // Every piece is taken as it arrives, so Qt's network thread need not read ahead of
        // this thread by more than a little: a server that sends faster than this thread
        // reads (an endless stream, a flood of tiny events) then waits in its own socket
        // instead of piling up here unseen, and every byte is counted soon after it arrives.
        // Qt's network thread learns the size only once the request is under way, which for
        // a request with a body is a later turn of the event loop: it is told again then.
        raw->setReadBufferSize(kReadAhead);
        QMetaObject::invokeMethod(raw, [raw] { raw->setReadBufferSize(kReadAhead); }, Qt::QueuedConnection);
    }
    if (intake->limit > 0)
        QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, intake] { intake->checkAnnounced(raw); });

    auto race = std::make_shared<Race>();
    CancelToken stopTimer;
    abortWhenLate(QPointer<QNetworkReply>(raw), timeLimit, sleeper, stopTimer, race);

    co_await qCoro(raw).waitForFinished();
    race->finished = true;
    stopTimer.cancel();
    if (token.isCancelled())
        throw CancellationError();

    if (!race->timedOut)
        intake->take(raw);

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool bodyKept = !intake->reader || !isSuccessStatus(raw);
    if (bodyKept && !intake->tooLarge)
        response.body = intake->kept + (reply->isOpen() ? reply->readAll() : QByteArray()); // closed once aborted
    response.headers = reply->rawHeaderPairs();
    response.timedOut = race->timedOut;
    response.tooLarge = intake->tooLarge;
    if (race->timedOut)
        response.transportError = QNetworkReply::TimeoutError;
    else if (intake->tooLarge)
        response.transportError = QNetworkReply::OperationCanceledError;
    else if (response.status == 0)
        response.transportError = reply->error() == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError
                                                                           : reply->error();
    else if (intake->readerStopped)
        response.transportError = QNetworkReply::OperationCanceledError;
    else if (isTransferFailure(reply->error(), response.status))
        response.transportError = reply->error();
    else if (endedShort(raw, method, bodyKept ? response.body.size() : intake->received))
        response.transportError = QNetworkReply::RemoteHostClosedError;
    co_return response;
}

namespace {

/// A transport failure's text in English and in Russian.
std::pair<const char16_t *, const char16_t *> transportErrorTexts(QNetworkReply::NetworkError error, bool timedOut)
{
    if (timedOut)
        return {u"The request timed out.", u"Время ожидания запроса истекло."};
    switch (error) {
    case QNetworkReply::NoError: return {u"", u""};
    case QNetworkReply::TimeoutError: return {u"The request timed out.", u"Время ожидания запроса истекло."};
    case QNetworkReply::HostNotFoundError:
        return {u"A server with the specified hostname could not be found.", u"Сервер с указанным именем не найден."};
    case QNetworkReply::ConnectionRefusedError:
        return {u"Could not connect to the server.", u"Не удалось подключиться к серверу."};
    case QNetworkReply::RemoteHostClosedError:
        return {u"The network connection was lost.", u"Сетевое соединение прервано."};
    case QNetworkReply::OperationCanceledError: return {u"The request was cancelled.", u"Запрос отменён."};
    case QNetworkReply::SslHandshakeFailedError:
        return {u"An SSL error has occurred and a secure connection to the server cannot be made.",
                u"Ошибка SSL: защищённое соединение с сервером установить нельзя."};
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return {u"The Internet connection appears to be offline.", u"Похоже, нет подключения к интернету."};
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return {u"The server redirected the request unsafely.", u"Сервер небезопасно перенаправил запрос."};
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return {u"The proxy server could not be reached.", u"Прокси-сервер недоступен."};
    default: return {u"A network error occurred.", u"Произошла ошибка сети."};
    }
}

} // namespace

QString describeTransportError(QNetworkReply::NetworkError error, bool timedOut)
{
    const auto [english, russian] = transportErrorTexts(error, timedOut);
    return localizeText(QString::fromUtf16(english), QString::fromUtf16(russian));
}

QString describeTransportErrorForLog(QNetworkReply::NetworkError error, bool timedOut)
{
    return QString::fromUtf16(transportErrorTexts(error, timedOut).first);
}

QByteArray formBody(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

bool isHeaderSafe(const QString &value)
{
    return std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
}

} // namespace HttpClient

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString HttpResponse::transportErrorText() const
{
    if (tooLarge)
        return localizeText(QStringLiteral("The server's reply was larger than VELQ accepts."),
                            QStringLiteral("Ответ сервера больше, чем VELQ может принять."));
    return HttpClient::describeTransportError(transportError, timedOut);
}

QString HttpResponse::transportErrorLogText() const
{
    return HttpClient::describeTransportErrorForLog(transportError, timedOut);
}
