// SPDX-License-Identifier: MIT
#pragma once

#include "auth/LoopbackCallbackPayload.h"
#include "Utilities/Sleeper.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class QTcpServer;
class QTcpSocket;

/// @brief A minimal HTTP/1.1 listener on the loopback interface for one OAuth redirect.
///
/// It answers the browser with a small page and hands the redirect's parameters to the
/// one caller of waitForCallback(). Event-driven on the thread that owns it (the main
/// thread): connections are served side by side, each with a read time limit (a shorter
/// one until its request line has arrived), and when kMaxOpenConnections are open a
/// newcomer closes the oldest one still waiting for its request, so connections that send
/// nothing never hold up the real callback.
///
/// Host "localhost" listens on 127.0.0.1 and, where it can be bound, on ::1 at the same
/// port; "::1" (or "[::1]") on ::1 alone; a numeric IPv4 loopback address on itself.
/// Other addresses are refused: the listener never opens a port beyond this machine.
///
/// Each server serves one authorization attempt: created, started, waited on once, stopped.
class LoopbackCallbackServer : public QObject
{
    Q_OBJECT
public:
    /// @brief Why a server could not start or its wait ended without a payload.
    class ServerError : public std::runtime_error
    {
    public:
        enum class Kind { failedToStart, noCodeReceived, cancelled };
        explicit ServerError(Kind kind);
        [[nodiscard]] Kind kind() const { return m_kind; }
        /// The localized description.
        [[nodiscard]] QString errorDescription() const;

    private:
        Kind m_kind;
    };

    /// How long one connection may take to send its request.
    static constexpr std::chrono::seconds kReadTimeLimit{10};
    /// How long one connection may take to send its request line (the first line); a
    /// browser sends it at once.
    static constexpr std::chrono::seconds kRequestLineTimeLimit{3};
    /// Bytes read from one request at most (the rest is not looked at).
    static constexpr qsizetype kMaxRequestBytes = 65536;
    /// Connections served at the same time; a newcomer closes the oldest one still waiting
    /// for its request (one whose page is on its way out is let finish).
    static constexpr int kMaxOpenConnections = 16;

    explicit LoopbackCallbackServer(Sleeper &sleeper = Sleeper::system(), QObject *parent = nullptr);
    ~LoopbackCallbackServer() override;

    /// Starts listening on @p host at @p port (0: a free port chosen by the system).
    /// Call only on a server that is not running; a server whose start failed may be
    /// started again. @return the bound port. @throws ServerError (failedToStart); no
    /// socket stays open then.
    quint16 start(const QString &host, quint16 port);

    /// The first callback's parameters: at once when one arrived before the call.
    /// @throws ServerError (cancelled) when the server is stopped first, or is not
    /// running and holds no payload.
    QCoro::Task<LoopbackCallbackPayload> waitForCallback();

    /// Closes every socket and ends a waiting caller with ServerError::cancelled. A
    /// payload that arrived and was not yet taken stays buffered.
    void stop();

    /// Only callbacks whose "state" equals @p state are handed over; any other request
    /// with parameters gets a page saying it does not belong to this sign-in, and the
    /// server goes on listening. Unset (the default), every callback is handed over.
    void setExpectedState(std::optional<QString> state) { m_expectedState = std::move(state); }

    /// A request reached the backend's callback path without OAuth values.
    [[nodiscard]] bool didObserveBackendCallbackWithoutOAuth() const { return m_sawBackendCallbackWithoutOAuth; }
    /// The bound port; 0 until started.
    [[nodiscard]] quint16 port() const { return m_port; }
    /// Listening and no callback delivered yet.
    [[nodiscard]] bool isRunning() const;
    /// The addresses listened on, IPv4 first.
    [[nodiscard]] QList<QHostAddress> listeningAddresses() const;
    /// Connections open right now.
    [[nodiscard]] int openConnections() const { return static_cast<int>(m_connections.size()); }

private:
    struct Connection;
    struct Shared;

    QTcpServer *listenOn(const QHostAddress &address, quint16 port, bool logFailure);
    void closeListeners();
    void onNewConnection(QTcpServer *server);
    void onReadyRead(QTcpSocket *socket);
    void handleRequest(QTcpSocket *socket, const QByteArray &bytes);
    void reply(QTcpSocket *socket, const QByteArray &page);
    void finishConnection(QTcpSocket *socket);
    void deliver(const LoopbackCallbackPayload &payload);
    /// Makes room for a newcomer: closes the oldest connection still waiting for its request.
    /// @return false when every open connection is sending its page.
    bool closeOldestWaiting();
    static QCoro::Task<void> expireConnection(QPointer<LoopbackCallbackServer> server, Sleeper *sleeper,
                                              QTcpSocket *socket, CancelToken done);

    Sleeper &m_sleeper;
    QList<QTcpServer *> m_servers;
    QHash<QTcpSocket *, Connection *> m_connections;
    quint16 m_port = 0;
    quint64 m_arrivals = 0; ///< numbers connections in the order they came
    bool m_sawBackendCallbackWithoutOAuth = false;
    /// What a waiting caller looks at; it outlives the server while someone waits.
    std::shared_ptr<Shared> m_shared;
    std::optional<QString> m_expectedState;
};
