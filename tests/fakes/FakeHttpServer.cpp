// SPDX-License-Identifier: MIT
#include "FakeHttpServer.h"

#include "LoopbackTls.h"

#include <QHostAddress>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

// A small HTTP/1.x server on the loopback interface that plays back prepared replies. Bytes gather
// in a buffer per connection; takeRequest() cuts whole requests out of it, each is recorded and
// announced, replyFor() picks a reply from the routes, and answer() sends it at once, later, in
// pieces, as a flood or not at all. Replies can outlive their connection while delayed or held, so
// the sending code tracks sockets through guarded pointers. FakeHttpServerThread runs such a
// server on a thread of its own and passes work to it through blocking calls.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool pathMatches(const QString &pattern, const QString &path)
{
    if (pattern.endsWith(QLatin1Char('*')))
        return path.startsWith(QStringView(pattern).chopped(1));
    return pattern == path;
}

} // namespace

// The first header of that name wins, in any letter case. An absent header and one with an empty
// value both give an empty result.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

FakeReply FakeReply::json(const QJsonObject &object, int status)
{
    return text(QJsonDocument(object).toJson(QJsonDocument::Compact), status, "application/json");
}

FakeReply FakeReply::json(const QJsonArray &array, int status)
{
    return text(QJsonDocument(array).toJson(QJsonDocument::Compact), status, "application/json");
}

FakeReply FakeReply::text(const QByteArray &body, int status, const QByteArray &contentType)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append({"Content-Type", contentType});
    return reply;
}

// Ten bytes in pieces of four become 4, 4 and 2. An empty body yields no pieces, and answer() then
// sends it as an ordinary reply with a length of zero.
FakeReply FakeReply::streamed(const QByteArray &body, qsizetype pieceBytes, const QByteArray &contentType)
{
    FakeReply reply;
    reply.headers.append({"Content-Type", contentType});
    // A piece size of zero or less would keep the loop below from advancing.
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    for (qsizetype at = 0; at < body.size(); at += pieceBytes)
        reply.pieces.append(body.mid(at, pieceBytes));
    return reply;
}

FakeReply FakeReply::flood(const QByteArray &pattern, qint64 bytes, bool announced, const QByteArray &contentType)
{
    FakeReply reply;
    reply.headers.append({"Content-Type", contentType});
    // answer() recognises a flood by this pattern not being empty, so an empty one would be sent
    // as an ordinary reply.
    reply.floodPattern = pattern;
    reply.floodBytes = bytes;
    reply.floodAnnounced = announced;
    return reply;
}

FakeReply FakeReply::hang()
{
    FakeReply reply;
    reply.fault = Fault::Hang;
    return reply;
}

FakeReply FakeReply::drop()
{
    FakeReply reply;
    reply.fault = Fault::Drop;
    return reply;
}

FakeHttpServer::FakeHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer()
{
    // The handlers are disconnected before abort(), because abort() emits disconnected and its
    // handler would change m_connections during teardown. Walking a copy of the keys keeps the
    // loop independent of the map.
    const auto sockets = m_connections.keys();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
    }
}

// Port 0 lets the system pick a free port, so port() and baseUrl() are meaningful only after this
// has succeeded.
bool FakeHttpServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool FakeHttpServer::listenTls()
{
    auto *server = new QSslServer(this);
    server->setSslConfiguration(LoopbackTls::serverConfiguration());
    // Connections are handed over once their handshake is done.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &FakeHttpServer::onNewConnection);
    // Takes the place of listen() and belongs before any connection, since sockets are children of
    // the server object that accepted them. Routes and recorded requests are kept in this class
    // and survive the swap.
    delete m_server;
    m_server = server;
    m_tls = true;
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl FakeHttpServer::baseUrl() const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

void FakeHttpServer::route(const QByteArray &method, const QString &path, const FakeReply &reply)
{
    routeSequence(method, path, {reply});
}

void FakeHttpServer::routeSequence(const QByteArray &method, const QString &path, const QList<FakeReply> &replies)
{
    Q_ASSERT(!replies.isEmpty());
    // A later script for the same route replaces the earlier one.
    m_routes.removeIf([&](const Route &r) { return r.method == method && r.path == path; });
    m_routes.prepend(Route{method, path, replies, 0, {}});
}

void FakeHttpServer::routeHandler(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.removeIf([&](const Route &r) { return r.method == method && r.path == path; });
    // The sequence stays empty here, which works because replyFor() tests the handler first; the
    // handler must therefore be callable.
    m_routes.prepend(Route{method, path, {}, 0, std::move(handler)});
}

void FakeHttpServer::clearRoutes()
{
    m_routes.clear();
}

// Compares the decoded path without its query, and exactly: a star is not a wildcard here.
QList<RecordedRequest> FakeHttpServer::requests(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

int FakeHttpServer::openConnections() const
{
    return static_cast<int>(m_connections.size());
}

void FakeHttpServer::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Answers leave at once rather than waiting for the peer's delayed acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connections.insert(socket, Connection{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            // Deletion is deferred because this runs inside a signal of the socket being deleted.
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->buffer += socket->readAll();
    // One read may hold several requests or only part of one. The loop answers every complete
    // request and leaves an unfinished rest in the buffer for the next readyRead.
    for (;;) {
        RecordedRequest request;
        const int state = takeRequest(it->buffer, request);
        if (state == 0)
            return;
        if (state < 0) {
            // After a malformed request the start of the next one can't be located, so the
            // connection is closed.
            write(socket, FakeReply::text("malformed request", 400), true);
            return;
        }
        // Recorded before a reply is chosen, so requests that are held, dropped or never answered
        // count as well.
        m_requests.append(request);
        Q_EMIT requestReceived(request);
        const bool closeAfter = request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        answer(socket, replyFor(request), closeAfter);
        // The old iterator can't be trusted after answering: a dropped reply aborts the socket,
        // whose disconnected handler removes this very entry.
        it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
    }
}

// Returns 1 for a complete request, 0 when more bytes are needed and -1 for malformed input. The
// buffer and the output change only on 1, so an unfinished request is parsed again from its start
// when more data arrives.
int FakeHttpServer::takeRequest(QByteArray &buffer, RecordedRequest &out)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // Headers that have not ended within 65536 bytes count as malformed, which bounds the wait for
    // their end.
    if (headerEnd < 0)
        return buffer.size() > 64 * 1024 ? -1 : 0;

    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1."))
        return -1;

    RecordedRequest request;
    request.method = requestLine.at(0);
    // An origin-form target ("/a//b?q") is a path, also when it begins with "//".
    const QByteArray rawTarget = requestLine.at(1);
    // Without the made-up host, a target such as "//b" would be read as host b with no path; with
    // it, the path stays "//b". A target in absolute form is parsed as it stands.
    const QUrl target(QString::fromUtf8(rawTarget.startsWith('/') ? "http://fake" + rawTarget : rawTarget));
    request.path = target.path(QUrl::FullyDecoded);
    request.target = rawTarget;
    request.query = QUrlQuery(target);

    qint64 contentLength = 0;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Rejects a line with no colon as well as one whose name is empty.
        if (colon <= 0)
            return -1;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
        else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            chunked = value.toLower().contains("chunked");
    }

    qsizetype consumed = headerEnd + 4;
    // Chunked encoding takes precedence over any Content-Length.
    if (chunked) {
        QByteArray body;
        qsizetype pos = consumed;
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return 0;
            bool ok = false;
            // Sizes are hexadecimal and anything after a semicolon is dropped: "1a;x=1" means 26
            // bytes.
            const qint64 size = buffer.mid(pos, lineEnd - pos).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return -1;
            pos = lineEnd + 2;
            if (size == 0) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return 0;
                pos = trailerEnd + 2;
                break;
            }
            // The extra two bytes are the line break that closes the chunk's data. For "4",
            // "Wiki", "0" and a blank line, the first round takes Wiki and the second ends the
            // body.
            if (buffer.size() < pos + size + 2)
                return 0;
            body += buffer.mid(pos, size);
            pos += size + 2;
        }
        request.body = body;
        consumed = pos;
    } else {
        if (contentLength < 0)
            return -1;
        if (buffer.size() < consumed + contentLength)
            return 0;
        request.body = buffer.mid(consumed, contentLength);
        consumed += contentLength;
    }
    // Removes just this request, so one sent right behind it moves to the front of the buffer.
    buffer.remove(0, consumed);
    out = request;
    return 1;
}

FakeReply FakeHttpServer::replyFor(const RecordedRequest &request)
{
    for (Route &route : m_routes) {
        if (route.method != request.method || !pathMatches(route.path, request.path))
            continue;
        // The handler runs while its own entry in m_routes is in use, so it must not add, replace
        // or clear routes.
        if (route.handler)
            return route.handler(request);
        const FakeReply reply = route.sequence.at(route.next);
        // The last reply is not used up but repeats: a sequence of A and B answers A, B, B and so
        // on.
        if (route.next + 1 < route.sequence.size())
            ++route.next;
        return reply;
    }
    QJsonObject error{{QStringLiteral("error"), QStringLiteral("no route for %1 %2")
                                                    .arg(QString::fromLatin1(request.method), request.path)}};
    return FakeReply::json(error, 404);
}

void FakeHttpServer::answer(QPointer<QTcpSocket> socket, const FakeReply &reply, bool closeAfter)
{
    // Checked before holding, so a hanging reply is never queued and releasing the held ones does
    // not send it. The connection stays open.
    if (reply.fault == FakeReply::Fault::Hang)
        return;
    // Everything is captured by value because this may run long after answer() has returned; by
    // then the socket may be gone, which the guarded pointer shows as null.
    auto deliver = [this, socket, reply, closeAfter] {
        if (!socket)
            return;
        if (reply.fault == FakeReply::Fault::Drop) {
            socket->abort();
            return;
        }
        if (!reply.floodPattern.isEmpty()) {
            writeFlood(socket, reply);
            return;
        }
        if (!reply.pieces.isEmpty()) {
            QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
            for (const auto &[name, value] : reply.headers)
                head += name + ": " + value + "\r\n";
            // No length is announced for a reply in pieces, so closing the connection is what
            // marks the end of the body.
            head += "Connection: close\r\n\r\n";
            socket->write(head);
            socket->flush();
            writePieces(socket, reply, 0);
            return;
        }
        write(socket, reply, closeAfter);
    };
    // The delay starts when this runs, so for a held reply it counts from the release, not from
    // the request's arrival.
    auto send = [this, reply, deliver] {
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, this, deliver);
        else
            deliver();
    };
    if (m_holding)
        m_held.append(send);
    else
        send();
}

void FakeHttpServer::releaseHeldReplies()
{
    // Holding ends before anything is sent, and the list is moved out first, so requests that
    // arrive meanwhile are answered directly and can't disturb the loop. Replies start in the
    // order they were held.
    m_holding = false;
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto &send : held)
        send();
}

void FakeHttpServer::writePieces(QPointer<QTcpSocket> socket, const FakeReply &reply, qsizetype next)
{
    if (!socket)
        return;
    if (next >= reply.pieces.size()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(reply.pieces.at(next));
    socket->flush();
    // The next piece is sent from the event loop even with a gap of zero, so other connections are
    // served in between. The gap also follows the last piece, before the connection closes.
    QTimer::singleShot(reply.pieceGapMs, this, [this, socket, reply, next] { writePieces(socket, reply, next + 1); });
}

void FakeHttpServer::writeFlood(QPointer<QTcpSocket> socket, const FakeReply &reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    if (reply.floodAnnounced)
        head += "Content-Length: " + QByteArray::number(reply.floodBytes) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    // Whole repeats of the pattern fill at least 65536 bytes, so a short pattern doesn't cause
    // many tiny writes: 1000 bytes are repeated 66 times. The pattern runs on unbroken from one
    // block to the next.
    QByteArray block = reply.floodPattern;
    while (block.size() < 64 * 1024)
        block += reply.floodPattern;
    // Shared because the pump goes on using the count after this function has returned.
    auto sent = std::make_shared<qint64>(0);
    const std::shared_ptr<std::atomic<qint64>> counted = m_floodBytes;
    // Tops the socket's queue up whenever it drains, so the server never holds more than a
    // little of the body however much it sends.
    auto pump = std::make_shared<std::function<void()>>(
        [socket, sent, counted, block, total = reply.floodBytes] {
            // Also stops late calls once disconnectFromHost() has begun to close the socket.
            if (!socket || socket->state() != QAbstractSocket::ConnectedState)
                return;
            while (*sent < total && socket->bytesToWrite() < 256 * 1024) {
                // Trims the last write to the exact total: 100000 bytes with a block of 65536 go
                // out as 65536 and 34464.
                const qint64 n = std::min<qint64>(block.size(), total - *sent);
                socket->write(block.constData(), n);
                *sent += n;
                *counted += n;
            }
            if (*sent >= total)
                socket->disconnectFromHost();
        });
    // The connection owns the pump and ends with the socket, which releases both. The direct call
    // afterwards queues the first blocks.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [pump] { (*pump)(); });
    (*pump)();
}

void FakeHttpServer::write(QTcpSocket *socket, const FakeReply &reply, bool closeAfter)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    // A cut-off reply still announces its full length: with a body of 100 bytes and 40 to send,
    // the client is promised 100, gets 40 and then sees the connection close.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    const bool cutOff = reply.fault == FakeReply::Fault::CutOff;
    out += cutOff ? reply.body.left(reply.bodyBytesSent) : reply.body;
    socket->write(out);
    // disconnectFromHost() lets queued bytes leave before closing, unlike abort(), which discards
    // them.
    if (closeAfter || cutOff)
        socket->disconnectFromHost();
}

FakeHttpServerThread::FakeHttpServerThread()
    : m_anchor(std::make_unique<QObject>())
{
    m_thread.start();
    m_anchor->moveToThread(&m_thread);
    // Empty work is enough to create the server, and since run() blocks, the server has been set
    // up by the time the constructor returns.
    run([](FakeHttpServer &) {});
}

FakeHttpServerThread::~FakeHttpServerThread()
{
    // The server, its sockets and its timers belong to the worker thread, so they are deleted
    // there. This has to come before quit(), because the blocking call needs a running event loop.
    QMetaObject::invokeMethod(
        m_anchor.get(), [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// Blocks until the work is done, which is why capturing it by reference is sound. Calling this
// from the server's own thread, for example inside a route handler, would deadlock.
void FakeHttpServerThread::run(const std::function<void(FakeHttpServer &)> &work)
{
    QMetaObject::invokeMethod(
        m_anchor.get(),
        [this, &work] {
            // Created on first use inside the worker thread, so that the server lives in the
            // thread that handles its events. If listening fails, the base URL is left unset.
            if (!m_server) {
                m_server = new FakeHttpServer;
                if (m_server->listen())
                    m_baseUrl = m_server->baseUrl();
            }
            work(*m_server);
        },
        Qt::BlockingQueuedConnection);
}
