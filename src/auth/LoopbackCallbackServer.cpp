// SPDX-License-Identifier: MIT
#include "auth/LoopbackCallbackServer.h"

#include "auth/LoopbackCallbackPages.h"
#include "Utilities/Logging.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QPointer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>

// Runs the local HTTP listener that receives a sign-in redirect and hands its values to a waiting
// coroutine. start() binds loopback sockets; each accepted connection collects bytes in
// onReadyRead() until handleRequest() can answer it. A matching callback goes through deliver()
// into Shared, whose notifier wakes waitForCallback(). Probes and callbacks with a foreign state
// get a page but leave the wait running. stop() and the destructor clear the running flag and wake
// the waiter as well, which then ends with a cancelled error unless a payload is buffered.
VELQ_LOGGING_CATEGORY(lcLoopback, "loopback")

namespace {

const QByteArray kBlankLine = QByteArrayLiteral("\r\n\r\n");

/// Wakes the caller waiting for a callback.
class CallbackNotifier : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // Carries no data; the woken coroutine looks at Shared again to learn why it was woken.
    void ready();
};

} // namespace

// The state of one accepted socket, owned through m_connections and freed by finishConnection() or
// the server's destructor.
struct LoopbackCallbackServer::Connection
{
    QByteArray buffer;
    CancelToken done; ///< ends the read time limit
    // Taken from a growing counter, so the smallest value marks the oldest connection.
    quint64 arrival = 0;
    bool sawRequestLine = false;
    // Set once a page is being sent; closeListeners() and closeOldestWaiting() then leave the
    // connection alone.
    bool replied = false;
};

// Held by shared_ptr so that a coroutine suspended in waitForCallback() can still read it after
// the server is destroyed.
struct LoopbackCallbackServer::Shared
{
    bool running = false;
    // Buffers a callback that arrives before anyone waits; waitForCallback() takes it out, so it
    // is delivered once.
    std::optional<LoopbackCallbackPayload> receivedPayload;
    CallbackNotifier notifier;
};

LoopbackCallbackServer::ServerError::ServerError(Kind kind)
    : std::runtime_error(kind == Kind::failedToStart       ? "Failed to start callback server"
                         : kind == Kind::noCodeReceived ? "No authorization code received"
                                                        : "Login was cancelled")
    , m_kind(kind)
{
}

QString LoopbackCallbackServer::ServerError::errorDescription() const
{
    switch (m_kind) {
    case Kind::failedToStart:
        return QCoreApplication::translate("LoopbackCallbackServer", "Failed to start callback server");
    case Kind::noCodeReceived:
        return QCoreApplication::translate("LoopbackCallbackServer", "No authorization code received");
    case Kind::cancelled:
        break;
    }
    return QCoreApplication::translate("LoopbackCallbackServer", "Login was cancelled");
}

LoopbackCallbackServer::LoopbackCallbackServer(Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_sleeper(sleeper)
    , m_shared(std::make_shared<Shared>())
{
}

LoopbackCallbackServer::~LoopbackCallbackServer()
{
    // Cleared before the final ready(), so that a woken waiter sees the end instead of suspending
    // again.
    m_shared->running = false;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        (*it)->done.cancel();
        // The sockets are children of this object and are destroyed after its members; without the
        // disconnect their signals could still reach the handlers.
        it.key()->disconnect(this);
        delete *it;
    }
    m_connections.clear();
    closeListeners();
    Q_EMIT m_shared->notifier.ready();
}

quint16 LoopbackCallbackServer::start(const QString &host, quint16 port)
{
    QString normalized = host.trimmed().toLower();
    // Strips the brackets of an IPv6 literal as written in URLs: "[::1]" becomes "::1", which
    // QHostAddress can parse.
    if (normalized.startsWith(QLatin1Char('[')) && normalized.endsWith(QLatin1Char(']')))
        normalized = normalized.mid(1, normalized.size() - 2);

    closeListeners();
    m_sawBackendCallbackWithoutOAuth = false;

    if (normalized == QLatin1String("localhost")) {
        QTcpServer *v4 = listenOn(QHostAddress(QHostAddress::LocalHost), port, true);
        if (!v4)
            throw ServerError(ServerError::Kind::failedToStart);
        m_servers.append(v4);
        m_port = v4->serverPort();
        // IPv6 reuses the port IPv4 actually got, so with port 0 both families still share one
        // number. Browsers may resolve localhost to either; failing to bind ::1 is tolerated.
        if (QTcpServer *v6 = listenOn(QHostAddress(QHostAddress::LocalHostIPv6), m_port, false))
            m_servers.append(v6);
        else
            qCWarning(lcLoopback, "LoopbackServer: failed to bind ::1; continuing with IPv4 loopback only");
    } else {
        const QHostAddress address(normalized);
        // Names other than localhost are not resolved; they give a null address and fail here.
        if (address.isNull())
            throw ServerError(ServerError::Kind::failedToStart);
        if (!address.isLoopback()) {
            qCWarning(lcLoopback, "LoopbackServer: refusing to listen on a non-loopback address");
            throw ServerError(ServerError::Kind::failedToStart);
        }
        QTcpServer *server = listenOn(address, port, true);
        if (!server)
            throw ServerError(ServerError::Kind::failedToStart);
        m_servers.append(server);
        m_port = server->serverPort();
    }

    m_shared->running = true;
    qCInfo(lcLoopback, "LoopbackServer: listening on %s:%hu", qUtf8Printable(normalized), m_port);
    return m_port;
}

// Returns a listening server, which the caller must add to m_servers, or null when the bind fails.
QTcpServer *LoopbackCallbackServer::listenOn(const QHostAddress &address, quint16 port, bool logFailure)
{
    auto *server = new QTcpServer(this);
    server->setMaxPendingConnections(5);
    if (!server->listen(address, port)) {
        if (logFailure)
            qCWarning(lcLoopback, "LoopbackServer: %s bind failed: %s",
                      address.protocol() == QAbstractSocket::IPv6Protocol ? "IPv6" : "IPv4",
                      qUtf8Printable(server->errorString()));
        delete server;
        return nullptr;
    }
    connect(server, &QTcpServer::newConnection, this, [this, server] { onNewConnection(server); });
    return server;
}

void LoopbackCallbackServer::closeListeners()
{
    // Emptied first, so m_servers never holds a pointer to a deleted server.
    const auto servers = std::exchange(m_servers, {});
    for (QTcpServer *server : servers) {
        server->close();
        delete server;
    }
    // A page on its way out is let finish; every other connection ends now.
    const auto connections = m_connections.keys();
    // Iterates over a copy of the keys, because finishConnection() removes entries. abort() may
    // already have run it through disconnected(); the second call then finds nothing.
    for (QTcpSocket *socket : connections) {
        if (m_connections.value(socket)->replied)
            continue;
        socket->abort();
        finishConnection(socket);
    }
}

bool LoopbackCallbackServer::isRunning() const
{
    // Turns false as soon as a callback is delivered, although the sockets stay bound until
    // closeListeners().
    return m_shared->running;
}

QList<QHostAddress> LoopbackCallbackServer::listeningAddresses() const
{
    QList<QHostAddress> out;
    for (const QTcpServer *server : m_servers)
        out.append(server->serverAddress());
    return out;
}

QCoro::Task<LoopbackCallbackPayload> LoopbackCallbackServer::waitForCallback()
{
    // A local reference keeps the state and its notifier alive across the suspension; members of
    // this object must not be touched after it.
    const std::shared_ptr<Shared> shared = m_shared;
    if (shared->receivedPayload)
        qCInfo(lcLoopback, "LoopbackServer: delivering buffered callback payload");
    while (!shared->receivedPayload && shared->running)
        co_await qCoro(&shared->notifier, &CallbackNotifier::ready);
    // The payload is checked rather than the running flag, since deliver() clears that flag too; a
    // buffered callback therefore survives a stop().
    if (!shared->receivedPayload)
        throw ServerError(ServerError::Kind::cancelled);
    co_return *std::exchange(shared->receivedPayload, std::nullopt);
}

void LoopbackCallbackServer::stop()
{
    const bool hadSockets = !m_servers.isEmpty();
    m_shared->running = false;
    closeListeners();
    if (hadSockets)
        qCInfo(lcLoopback, "LoopbackServer: stopped");
    else
        qCDebug(lcLoopback, "LoopbackServer: stop without sockets");
    Q_EMIT m_shared->notifier.ready();
}

void LoopbackCallbackServer::onNewConnection(QTcpServer *server)
{
    // One newConnection signal can stand for several pending sockets, so the queue is drained.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        // An old connection is given up only when the limit is reached; if all open ones are
        // already being answered, the new socket is refused.
        if (!m_shared->running || (m_connections.size() >= kMaxOpenConnections && !closeOldestWaiting())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this); // outlives its listening socket while a page goes out
        auto *connection = new Connection;
        connection->arrival = ++m_arrivals;
        m_connections.insert(socket, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::readChannelFinished, this, [this, socket] {
            // The client sent all it will: take what came as the request.
            if (Connection *c = m_connections.value(socket))
                handleRequest(socket, std::exchange(c->buffer, {}));
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { finishConnection(socket); });
        // The task starts at once and runs on after its handle is dropped; the connection's done
        // token is what ends it early.
        auto expiry = expireConnection(this, &m_sleeper, socket, connection->done);
        Q_UNUSED(expiry)
    }
}

bool LoopbackCallbackServer::closeOldestWaiting()
{
    QTcpSocket *oldest = nullptr;
    quint64 oldestArrival = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        // The map is keyed by socket, so its order says nothing about age and the arrival numbers
        // are compared.
        if (!(*it)->replied && (!oldest || (*it)->arrival < oldestArrival)) {
            oldest = it.key();
            oldestArrival = (*it)->arrival;
        }
    }
    if (!oldest)
        return false;
    qCInfo(lcLoopback, "LoopbackServer: closing the oldest waiting connection to serve a new one");
    // Detaches the handlers before abort(), so the signals it raises are not taken for a finished
    // request.
    finishConnection(oldest);
    oldest->abort();
    return true;
}

QCoro::Task<void> LoopbackCallbackServer::expireConnection(QPointer<LoopbackCallbackServer> server, Sleeper *sleeper,
                                                           QTcpSocket *socket, CancelToken done)
{
    QPointer<QTcpSocket> guarded(socket);
    try {
        // A browser sends its request line at once; a connection that has not is given less time.
        co_await sleeper->sleep(kRequestLineTimeLimit, done);
        // Server and socket may both be gone after the sleep, hence the guarded pointers; the raw
        // pointer serves only as a lookup key.
        const Connection *c = server && guarded ? server->m_connections.value(socket) : nullptr;
        if (c && !c->sawRequestLine && !done.isCancelled()) {
            qCInfo(lcLoopback, "LoopbackServer: closing a connection that sent no request line in time");
            guarded->abort();
            co_return;
        }
        // Sleeps just the remainder, so both waits together last kReadTimeLimit.
        co_await sleeper->sleep(kReadTimeLimit - kRequestLineTimeLimit, done);
    } catch (const CancellationError &) {
        co_return;
    }
    if (guarded && !done.isCancelled()) {
        qCInfo(lcLoopback, "LoopbackServer: closing a connection that sent no complete request in time");
        guarded->abort();
    }
}

void LoopbackCallbackServer::onReadyRead(QTcpSocket *socket)
{
    Connection *c = m_connections.value(socket);
    if (!c)
        return;
    // Reads no more than the room left, so the buffer cannot grow past kMaxRequestBytes; a request
    // that reaches the limit is handled as it stands.
    c->buffer.append(socket->read(kMaxRequestBytes - c->buffer.size()));
    c->sawRequestLine = c->sawRequestLine || c->buffer.contains('\n');
    const qsizetype blank = c->buffer.indexOf(kBlankLine);
    bool complete = c->buffer.size() >= kMaxRequestBytes;
    if (!complete && blank >= 0) {
        const qint64 length = LoopbackRequest::contentLength(c->buffer.left(blank + kBlankLine.size()));
        // With a 100-byte header block and a Content-Length of 20, 115 bytes keep waiting and 120
        // are complete. Without that header the blank line completes the request.
        complete = c->buffer.size() - (blank + kBlankLine.size()) >= length;
    }
    // The buffer is moved out first, because handleRequest() may free the connection.
    if (complete)
        handleRequest(socket, std::exchange(c->buffer, {}));
}

void LoopbackCallbackServer::handleRequest(QTcpSocket *socket, const QByteArray &bytes)
{
    Connection *c = m_connections.value(socket);
    // A cancelled token marks a request already handled, for example when readChannelFinished
    // follows a complete read.
    if (!c || c->done.isCancelled())
        return;
    c->done.cancel(); // one request per connection; the time limit is over
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString request = utf8.decode(bytes);
    if (bytes.isEmpty() || utf8.hasError() || !m_shared->running) {
        socket->abort();
        finishConnection(socket);
        return;
    }
    qCInfo(lcLoopback, "LoopbackServer: received HTTP request (%lld bytes)", static_cast<long long>(bytes.size()));

    const auto payload = LoopbackRequest::extractPayload(request);
    if (!payload) {
        if (LoopbackRequest::isBackendCallbackWithoutOAuth(request)) {
            m_sawBackendCallbackWithoutOAuth = true;
            qCWarning(lcLoopback, "LoopbackServer: backend callback received without OAuth query values");
            reply(socket, LoopbackCallbackPages::response(false, LoopbackCallbackPages::backendCallbackMessage()));
        } else {
            qCInfo(lcLoopback, "LoopbackServer: request without code (preflight/probe), continuing");
            reply(socket, LoopbackCallbackPages::response(false, std::nullopt));
        }
        return;
    }

    // A stray local request can neither end nor complete the sign-in in progress.
    if (m_expectedState && payload->state != m_expectedState) {
        qCWarning(lcLoopback, "LoopbackServer: ignored a callback whose state does not match this sign-in");
        reply(socket, LoopbackCallbackPages::response(false, LoopbackCallbackPages::foreignCallbackMessage()));
        return;
    }

    const bool success = payload->isSuccess();
    if (success)
        qCInfo(lcLoopback, "LoopbackServer: extracted authorization callback code");
    else
        qCInfo(lcLoopback, "LoopbackServer: extracted authorization callback error");
    const std::optional<QString> message = payload->errorDescription ? payload->errorDescription : payload->error;
    // The reply must come before deliver(): the woken waiter may call stop(), which aborts
    // connections not yet marked as replied.
    reply(socket, LoopbackCallbackPages::response(success, message));
    deliver(*payload);
}

void LoopbackCallbackServer::reply(QTcpSocket *socket, const QByteArray &page)
{
    if (Connection *c = m_connections.value(socket))
        c->replied = true;
    socket->write(page);
    socket->disconnectFromHost(); // after the bytes are out; then disconnected() ends it
}

void LoopbackCallbackServer::finishConnection(QTcpSocket *socket)
{
    // take() makes repeated calls harmless, as several paths can end the same connection.
    Connection *c = m_connections.take(socket);
    if (!c)
        return;
    c->done.cancel();
    delete c;
    socket->disconnect(this);
    // Deferred, since this often runs inside a signal of the same socket.
    socket->deleteLater();
}

void LoopbackCallbackServer::deliver(const LoopbackCallbackPayload &payload)
{
    // Payload and flag are both set before ready(), because the waiter can resume inside the emit.
    m_shared->receivedPayload = payload;
    m_shared->running = false;
    Q_EMIT m_shared->notifier.ready();
}

#include "LoopbackCallbackServer.moc"

