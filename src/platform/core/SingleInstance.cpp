// SPDX-License-Identifier: MIT
#include "platform/core/SingleInstance.h"

#include "Utilities/Logging.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

VELQ_LOGGING_CATEGORY(lcInstance, "instance")

namespace {

/// Whether the process at the other end of @p socket runs as this user.
bool peerIsSameUser(const QLocalSocket *socket)
{
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    const auto fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_sleeper(sleeper)
{
}

SingleInstance::~SingleInstance()
{
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        it.value().cancel();
    if (m_server)
        m_server->close(); // removes the socket file
}

QString SingleInstance::defaultSocketPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("velq-instance"));
}

bool SingleInstance::isForwardableUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("velqai"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("callback") || host == QLatin1String("invite");
}

QUrl SingleInstance::forwardableUrlFromArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (isForwardableUrl(url))
            return url;
    }
    return {};
}

SingleInstance::ForwardResult SingleInstance::forwardToRunningInstance(const QString &socketPath, const QUrl &url,
                                                                       int stepTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(stepTimeoutMs))
        return ForwardResult::noInstance;

    QByteArray message = url.isEmpty() ? QByteArray() : url.toEncoded();
    if (message.size() + 1 > kMaxMessageBytes) {
        qCWarning(lcInstance, "SingleInstance: the URL is too long to hand over; asking only to show the window");
        message.clear();
    }
    message.append('\n');
    socket.write(message);
    if (!socket.waitForBytesWritten(stepTimeoutMs))
        return ForwardResult::failed;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(stepTimeoutMs))
            return ForwardResult::failed;
        answer.append(socket.readAll());
    }
    return ForwardResult::forwarded;
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(8);
    if (!server->listen(m_socketPath)) {
        // A socket file left by an instance that is gone: nobody answered on it.
        QLocalServer::removeServer(m_socketPath);
        if (!server->listen(m_socketPath)) {
            qCWarning(lcInstance, "SingleInstance: cannot listen: %s", qUtf8Printable(server->errorString()));
            delete server;
            return false;
        }
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    m_server = server;
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsSameUser(socket)) {
            qCWarning(lcInstance, "SingleInstance: refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        CancelToken done;
        m_pending.insert(socket, done);
        socket->setProperty("velqBuffer", QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        auto expiry = expire(&m_sleeper, socket, done);
        Q_UNUSED(expiry)
    }
}

QCoro::Task<void> SingleInstance::expire(Sleeper *sleeper, QLocalSocket *socket, CancelToken done)
{
    QPointer<QLocalSocket> guarded(socket);
    try {
        co_await sleeper->sleep(kReadTimeLimit, done);
    } catch (const CancellationError &) {
        co_return;
    }
    if (guarded && !done.isCancelled()) {
        qCWarning(lcInstance, "SingleInstance: closed a connection that sent nothing in time");
        guarded->abort();
    }
}

void SingleInstance::onReadyRead(QLocalSocket *socket)
{
    if (!m_pending.contains(socket))
        return;
    QByteArray buffer = socket->property("velqBuffer").toByteArray();
    buffer.append(socket->read(kMaxMessageBytes + 1 - buffer.size()));
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() > kMaxMessageBytes) {
            qCWarning(lcInstance, "SingleInstance: dropped a message over %lld bytes",
                      static_cast<long long>(kMaxMessageBytes));
            socket->abort();
            drop(socket);
        } else {
            socket->setProperty("velqBuffer", buffer);
        }
        return;
    }
    m_pending.value(socket).cancel();
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write("ok\n");
    socket->disconnectFromServer();
    handleMessage(buffer.left(end));
}

void SingleInstance::handleMessage(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty()) {
        Q_EMIT activationRequested();
        return;
    }
    const QUrl url = QUrl::fromEncoded(trimmed, QUrl::StrictMode);
    if (!isForwardableUrl(url)) {
        qCWarning(lcInstance, "SingleInstance: ignored a URL that is neither a sign-in callback nor an invite");
        return;
    }
    qCInfo(lcInstance, "SingleInstance: received a %s URL from another launch", qUtf8Printable(url.host().toLower()));
    Q_EMIT urlReceived(url);
}

void SingleInstance::drop(QLocalSocket *socket)
{
    const auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    it.value().cancel();
    m_pending.erase(it);
    socket->disconnect(this);
    socket->deleteLater();
}
