// SPDX-License-Identifier: MIT
#include "platform/core/SingleInstance.h"

#include "Utilities/Logging.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

VELQ_LOGGING_CATEGORY(lcInstance, "instance")

namespace {

/// Connections taken from the queue in one go; the rest wait for the next turn.
constexpr int kAcceptsPerTurn = 64;
/// Launches the system queues for the instance before it takes them.
constexpr int kListenBacklog = 64;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

/// Whether the process at the other end of @p fd runs as this user.
bool peerIsSameUser(int fd)
{
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

/// Opens (making it when missing) the lock file @p path: a regular file of this user,
/// never followed through a link, and never inherited by child processes.
int openLockFile(const QByteArray &path, QString *error)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(QFile::decodeName(path), errnoText(errno));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        *error = QStringLiteral("%1 is not a file of this user").arg(QFile::decodeName(path));
        ::close(fd);
        return -1;
    }
    return fd;
}

/// Makes the listening socket at @p path, replacing whatever non-folder is there (the
/// caller holds the claim, so its previous owner is gone). User-only before anyone can
/// connect. @return the socket, or -1 with @p error set.
int makeListener(const QByteArray &path, QString *error)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        *error = QStringLiteral("the socket path %1 is too long").arg(QFile::decodeName(path));
        return -1;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

    struct stat info {};
    if (::lstat(path.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode) || ::unlink(path.constData()) != 0) {
            *error = QStringLiteral("cannot replace %1: %2").arg(QFile::decodeName(path),
                                                                  S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder") : errnoText(errno));
            return -1;
        }
        qCInfo(lcInstance, "SingleInstance: replaced the socket file of an instance that is gone");
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = QStringLiteral("cannot make a socket: %1").arg(errnoText(errno));
        return -1;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::listen(fd, kListenBacklog) != 0) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(QFile::decodeName(path), errnoText(errno));
        ::close(fd);
        ::unlink(path.constData());
        return -1;
    }
    return fd;
}

} // namespace

// --- the claim ----------------------------------------------------------------------------

SingleInstance::Claim::Claim(Claim &&other) noexcept
{
    *this = std::move(other);
}

SingleInstance::Claim &SingleInstance::Claim::operator=(Claim &&other) noexcept
{
    if (this != &other) {
        release();
        m_socketPath = std::move(other.m_socketPath);
        m_lockFd = std::exchange(other.m_lockFd, -1);
        m_listenFd = std::exchange(other.m_listenFd, -1);
        m_heldElsewhere = std::exchange(other.m_heldElsewhere, false);
        m_error = std::move(other.m_error);
    }
    return *this;
}

SingleInstance::Claim::~Claim()
{
    release();
}

void SingleInstance::Claim::release()
{
    // The socket file goes while the lock is still held: no later instance can have made it.
    if (m_listenFd >= 0) {
        ::close(std::exchange(m_listenFd, -1));
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
    if (m_lockFd >= 0)
        ::close(std::exchange(m_lockFd, -1));
}

SingleInstance::Claim SingleInstance::claim(const QString &socketPath)
{
    Claim claim;
    claim.m_socketPath = socketPath;
    const QByteArray path = QFile::encodeName(socketPath);

    // Launches at the same moment pass here one after the other. The lock is held only for
    // the few calls below, none of which waits on anything, so waiting for it is brief.
    const int serialFd = openLockFile(path + ".claim", &claim.m_error);
    if (serialFd < 0)
        return claim;
    while (::flock(serialFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            claim.m_error = QStringLiteral("cannot lock %1.claim: %2").arg(socketPath, errnoText(errno));
            ::close(serialFd);
            return claim;
        }
    }

    const int lockFd = openLockFile(path + ".lock", &claim.m_error);
    if (lockFd >= 0) {
        if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
            claim.m_lockFd = lockFd;
            claim.m_listenFd = makeListener(path, &claim.m_error);
        } else {
            if (errno == EWOULDBLOCK)
                claim.m_heldElsewhere = true;
            else
                claim.m_error = QStringLiteral("cannot lock %1.lock: %2").arg(socketPath, errnoText(errno));
            ::close(lockFd);
        }
    }
    ::close(serialFd); // the next launch may look now
    return claim;
}

SingleInstance::Launch SingleInstance::claimOrHandOver(const QString &socketPath, const QUrl &url)
{
    Launch launch;
    // An instance that ends between our look at the claim and our call finds no listener:
    // look again, a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        launch.claim = claim(socketPath);
        if (launch.claim.isHeld()) {
            launch.outcome = Launch::Outcome::becomeInstance;
            return launch;
        }
        if (!launch.claim.isHeldElsewhere()) {
            launch.outcome = Launch::Outcome::failed;
            launch.failure = QStringLiteral("cannot tell whether VELQ is already running: ") + launch.claim.error();
            return launch;
        }
        switch (forwardToRunningInstance(socketPath, url)) {
        case ForwardResult::forwarded:
            launch.outcome = Launch::Outcome::handedOver;
            return launch;
        case ForwardResult::failed:
            launch.outcome = Launch::Outcome::failed;
            launch.failure = QStringLiteral("VELQ is already running but did not answer; try again.");
            return launch;
        case ForwardResult::noInstance:
            break;
        }
    }
    launch.outcome = Launch::Outcome::failed;
    launch.failure = QStringLiteral("VELQ is already running but does not accept links from other launches; try again.");
    return launch;
}

SingleInstance::Launch SingleInstance::launch(const QStringList &arguments, const QString &socketPath,
                                              std::chrono::milliseconds relaunchWait)
{
    if (const qint64 previous = relaunchedAfter(arguments); previous > 0 && !waitForExit(previous, relaunchWait)) {
        Launch refused;
        refused.failure = QStringLiteral("the running VELQ (process %1) did not end in time to be replaced; open it again.")
                              .arg(previous);
        refused.stillRunning = previous;
        return refused;
    }
    return claimOrHandOver(socketPath, forwardableUrlFromArguments(arguments));
}

std::chrono::milliseconds SingleInstance::relaunchWaitLimit()
{
    const std::chrono::milliseconds limit = kRelaunchWaitLimit;
    bool ok = false;
    const qint64 asked = qEnvironmentVariable("VELQ_TEST_RELAUNCH_WAIT_MS").toLongLong(&ok);
    if (!ok || asked < 1 || asked > limit.count())
        return limit;
    return std::chrono::milliseconds(asked);
}

// --- the instance -------------------------------------------------------------------------

SingleInstance::SingleInstance(QString socketPath, Sleeper &sleeper, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_sleeper(sleeper)
{
}

SingleInstance::~SingleInstance()
{
    m_stopped.cancel();
    for (const Connection &c : std::as_const(m_connections)) {
        c.done.cancel();
        c.socket->disconnect(this);
    }
    delete m_notifier;
    m_notifier = nullptr;
    // m_claim removes the socket file, then lets go of the lock.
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

qint64 SingleInstance::relaunchedAfter(const QStringList &arguments)
{
    const QString option = QString::fromLatin1(kRelaunchAfterOption);
    for (const QString &argument : arguments) {
        if (!argument.startsWith(option))
            continue;
        bool ok = false;
        const qint64 pid = argument.mid(option.size()).toLongLong(&ok);
        return ok && pid > 0 ? pid : 0;
    }
    return 0;
}

bool SingleInstance::waitForExit(qint64 pid, std::chrono::milliseconds limit)
{
    if (pid <= 0)
        return true;
    // A process descriptor becomes readable when the process ends: no polling of the pid,
    // which the system could hand to another process meanwhile.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd < 0)
        return errno == ESRCH || ::kill(static_cast<pid_t>(pid), 0) != 0;
    pollfd wait{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&wait, 1, static_cast<int>(limit.count()));
    } while (ready < 0 && errno == EINTR);
    ::close(fd);
    return ready > 0;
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
                                                                       int stepTimeoutMs, int answerTimeoutMs)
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
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return ForwardResult::failed;
        answer.append(socket.readAll());
    }
    return ForwardResult::forwarded;
}

bool SingleInstance::listen()
{
    if (m_notifier)
        return true;
    return listen(claim(m_socketPath));
}

bool SingleInstance::listen(Claim claim)
{
    if (m_notifier)
        return true;
    const bool listening = claim.isListening();
    if (!listening)
        qCWarning(lcInstance, "SingleInstance: cannot listen: %s",
                  qUtf8Printable(claim.isHeldElsewhere() ? QStringLiteral("another process is the instance") : claim.error()));
    // A held claim is kept even without a socket: no second instance may start.
    if (claim.isHeld())
        m_claim = std::move(claim);
    if (!listening)
        return false;
    m_notifier = new QSocketNotifier(m_claim.m_listenFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    return true;
}

void SingleInstance::acceptPending()
{
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        const int fd = ::accept4(m_claim.m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            adopt(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        // Out of file descriptors or memory: the launch stays queued and the socket stays
        // open; accepting pauses rather than spinning, and starts again shortly.
        qCWarning(lcInstance, "SingleInstance: cannot take a connection now (%s); trying again shortly",
                  qUtf8Printable(errnoText(errno)));
        m_notifier->setEnabled(false);
        auto retry = resumeAccepting(&m_sleeper, m_notifier, m_stopped);
        Q_UNUSED(retry)
        return;
    }
}

QCoro::Task<void> SingleInstance::resumeAccepting(Sleeper *sleeper, QSocketNotifier *notifier, CancelToken stopped)
{
    QPointer<QSocketNotifier> guarded(notifier);
    try {
        co_await sleeper->sleep(kAcceptRetryDelay, stopped);
    } catch (const CancellationError &) {
        co_return;
    }
    if (guarded && !stopped.isCancelled())
        guarded->setEnabled(true); // fires at once while launches are queued
}

void SingleInstance::adopt(int fd)
{
    if (!peerIsSameUser(fd)) {
        qCWarning(lcInstance, "SingleInstance: refused a connection from another user");
        ::close(fd);
        return;
    }
    if (waitingCount() >= kMaxConnections)
        makeRoom();
    auto *socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(fd);
        delete socket;
        return;
    }
    Connection connection;
    connection.socket = socket;
    m_connections.append(connection);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    auto expiry = expire(&m_sleeper, socket, connection.done);
    Q_UNUSED(expiry)
}

int SingleInstance::waitingCount() const
{
    return static_cast<int>(std::count_if(m_connections.cbegin(), m_connections.cend(),
                                          [](const Connection &c) { return !c.answered; }));
}

void SingleInstance::makeRoom()
{
    // A launch sends its line as it connects: serve the lines already here first.
    QList<QPointer<QLocalSocket>> waiting;
    for (const Connection &c : std::as_const(m_connections)) {
        if (!c.answered)
            waiting.append(c.socket);
    }
    for (const QPointer<QLocalSocket> &socket : std::as_const(waiting)) {
        if (socket && find(socket) && !find(socket)->answered)
            socket->waitForReadyRead(0); // reads what is there without waiting; answers a full line
    }
    if (waitingCount() < kMaxConnections)
        return;
    // Then the connection waiting longest gives way.
    const auto oldest = std::find_if(m_connections.cbegin(), m_connections.cend(),
                                     [](const Connection &c) { return !c.answered; });
    qCWarning(lcInstance, "SingleInstance: closed the connection waiting longest to serve a new one");
    QLocalSocket *evicted = oldest->socket;
    drop(evicted);
    evicted->abort();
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

SingleInstance::Connection *SingleInstance::find(QLocalSocket *socket)
{
    for (Connection &c : m_connections) {
        if (c.socket == socket)
            return &c;
    }
    return nullptr;
}

void SingleInstance::onReadyRead(QLocalSocket *socket)
{
    Connection *c = find(socket);
    if (!c || c->answered)
        return;
    c->buffer.append(socket->read(kMaxMessageBytes + 1 - c->buffer.size()));
    const qsizetype end = c->buffer.indexOf('\n');
    if (end < 0) {
        if (c->buffer.size() > kMaxMessageBytes) {
            qCWarning(lcInstance, "SingleInstance: dropped a message over %lld bytes",
                      static_cast<long long>(kMaxMessageBytes));
            drop(socket);
            socket->abort();
        }
        return;
    }
    c->done.cancel();
    c->answered = true;
    const QByteArray line = c->buffer.left(end);
    c->buffer.clear();
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write("ok\n");
    socket->disconnectFromServer();
    handleMessage(line);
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
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
                                 [socket](const Connection &c) { return c.socket == socket; });
    if (it == m_connections.end())
        return;
    it->done.cancel();
    m_connections.erase(it);
    socket->disconnect(this);
    socket->deleteLater();
}
