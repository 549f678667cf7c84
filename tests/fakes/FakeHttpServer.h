// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

/// One request as the fake server received it.
struct RecordedRequest
{
    QByteArray method;
    QString path;   ///< decoded path, without the query
    QByteArray target; ///< the request line's target as sent (path and query, still encoded)
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers; ///< in arrival order, names as sent
    QByteArray body;

    /// @return the first header named @p name (case-insensitive), or an empty array.
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
    [[nodiscard]] QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

/// A scripted answer to one request.
struct FakeReply
{
    enum class Fault {
        None,
        Hang, ///< read the request and never answer
        Drop, ///< close the connection without answering
        CutOff, ///< send the status, the headers and part of the body, then close
    };

    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0; ///< wait this long before answering (or before dropping)
    Fault fault = Fault::None;
    qsizetype bodyBytesSent = 0; ///< with Fault::CutOff: how much of the body goes out
    /// When set, the body is these pieces instead: each written and flushed on its own,
    /// @ref pieceGapMs apart, without a Content-Length; the connection then closes (which ends
    /// the body). How a streamed reply (server-sent events) arrives.
    QList<QByteArray> pieces;
    int pieceGapMs = 1;
    /// When not empty, the body is this pattern over and over, @ref floodBytes in all, written
    /// only as fast as the client takes it; the connection then closes. The client closing
    /// first stops it, so a client that gives up early costs the server nothing more.
    QByteArray floodPattern;
    qint64 floodBytes = 0;
    bool floodAnnounced = false; ///< the whole length goes out as the Content-Length

    static FakeReply json(const QJsonObject &object, int status = 200);
    static FakeReply json(const QJsonArray &array, int status = 200);
    static FakeReply text(const QByteArray &body, int status = 200, const QByteArray &contentType = "text/plain");
    /// A 200 reply streaming @p body in pieces of @p pieceBytes bytes (the last may be shorter),
    /// cut wherever that falls: inside a line break, an event or a UTF-8 sequence.
    static FakeReply streamed(const QByteArray &body, qsizetype pieceBytes,
                              const QByteArray &contentType = "text/event-stream");
    /// A 200 reply whose body is @p pattern repeated up to @p bytes (see floodPattern): an
    /// endless stream or a huge body without the server holding it in memory. With
    /// @p announced its length is sent as the Content-Length, else closing ends it.
    static FakeReply flood(const QByteArray &pattern, qint64 bytes, bool announced,
                           const QByteArray &contentType = "text/event-stream");
    static FakeReply hang();
    static FakeReply drop();
    /// This reply with its full Content-Length announced but only the first @p bodyBytes
    /// of its body sent before the connection closes.
    FakeReply &cutOffAfter(qsizetype bodyBytes)
    {
        fault = Fault::CutOff;
        bodyBytesSent = bodyBytes;
        return *this;
    }
    FakeReply &withDelay(int ms)
    {
        delayMs = ms;
        return *this;
    }
    FakeReply &withHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append({name, value});
        return *this;
    }
};

/// @brief A small HTTP/1.1 server on 127.0.0.1 that stands in for a cloud service.
///
/// It listens on a free port, records every request and answers from per-route
/// scripts: a fixed reply, a sequence of replies (the last one repeats), or a handler
/// that builds the reply from the request. A route is a method and a path; a path
/// ending in "*" matches every path with that prefix. Requests without a route get 404.
class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const RecordedRequest &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    /// Starts listening on 127.0.0.1 at a free port. @return false when no port could be had.
    bool listen();
    /// Like listen(), but every connection speaks TLS with the loopback certificate
    /// (LoopbackTls; the client must trust it).
    bool listenTls();
    [[nodiscard]] quint16 port() const;
    /// @return "http://127.0.0.1:<port>" ("https" after listenTls()).
    [[nodiscard]] QUrl baseUrl() const;

    void route(const QByteArray &method, const QString &path, const FakeReply &reply);
    void routeSequence(const QByteArray &method, const QString &path, const QList<FakeReply> &replies);
    void routeHandler(const QByteArray &method, const QString &path, Handler handler);
    void clearRoutes();
    /// Keeps every answer back (its delay too) until releaseHeldReplies(), so that a test can
    /// look at the state before an answer arrives however slowly the machine runs.
    void holdReplies() { m_holding = true; }
    /// Sends the answers held back, in the order they were asked for, and holds no more.
    void releaseHeldReplies();
    [[nodiscard]] qsizetype heldReplyCount() const { return m_held.size(); }

    [[nodiscard]] QList<RecordedRequest> requests() const { return m_requests; }
    [[nodiscard]] QList<RecordedRequest> requests(const QString &path) const;
    [[nodiscard]] qsizetype requestCount(const QString &path) const { return requests(path).size(); }
    void clearRequests() { m_requests.clear(); }
    /// Number of connections currently open.
    [[nodiscard]] int openConnections() const;
    /// The body bytes every flood (FakeReply::flood) has handed to its sockets so far; safe
    /// from any thread.
    [[nodiscard]] qint64 floodBytesWritten() const { return m_floodBytes->load(); }

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);

private:
    struct Route
    {
        QByteArray method;
        QString path;
        QList<FakeReply> sequence;
        qsizetype next = 0;
        Handler handler;
    };
    struct Connection
    {
        QByteArray buffer;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    /// Takes one complete request off the front of @p buffer, if there is one.
    /// @return 1 for a request, 0 for "need more bytes", -1 for a malformed request.
    static int takeRequest(QByteArray &buffer, RecordedRequest &out);
    FakeReply replyFor(const RecordedRequest &request);
    void answer(QPointer<QTcpSocket> socket, const FakeReply &reply, bool closeAfter);
    static void write(QTcpSocket *socket, const FakeReply &reply, bool closeAfter);
    void writePieces(QPointer<QTcpSocket> socket, const FakeReply &reply, qsizetype next);
    void writeFlood(QPointer<QTcpSocket> socket, const FakeReply &reply);

    QTcpServer *m_server = nullptr;
    bool m_tls = false;
    QList<Route> m_routes;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, Connection> m_connections;
    bool m_holding = false;
    QList<std::function<void()>> m_held;
    std::shared_ptr<std::atomic<qint64>> m_floodBytes = std::make_shared<std::atomic<qint64>>(0);
};

/// @brief A FakeHttpServer on a thread of its own: a peer that goes on sending however busy
/// the thread under test is, as a remote server does.
class FakeHttpServerThread
{
public:
    /// Starts the thread and a server listening on it.
    FakeHttpServerThread();
    ~FakeHttpServerThread();
    FakeHttpServerThread(const FakeHttpServerThread &) = delete;
    FakeHttpServerThread &operator=(const FakeHttpServerThread &) = delete;

    /// Runs @p work with the server on the server's thread and returns when it is done.
    void run(const std::function<void(FakeHttpServer &)> &work);
    [[nodiscard]] QUrl baseUrl() const { return m_baseUrl; }
    /// The server, for its signals (delivered on the server's thread) and its counters.
    [[nodiscard]] FakeHttpServer &server() { return *m_server; }

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_anchor; ///< lives on m_thread: what run() is queued to
    FakeHttpServer *m_server = nullptr;
    QUrl m_baseUrl;
};
