// SPDX-License-Identifier: MIT
#pragma once

#include "AwaitTask.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace TestSupport {

/// @brief A browser stand-in that writes raw bytes to a loopback listener and collects
/// the reply, driven by the event loop (the listener runs on the same thread).
class RawHttpClient
{
public:
    RawHttpClient(const QHostAddress &host, quint16 port)
        : m_socket(std::make_unique<QTcpSocket>())
    {
        QObject::connect(m_socket.get(), &QTcpSocket::readyRead, [this] { m_reply += m_socket->readAll(); });
        QObject::connect(m_socket.get(), &QTcpSocket::disconnected, [this] { m_closed = true; });
        QObject::connect(m_socket.get(), &QTcpSocket::errorOccurred, [this] {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                m_closed = true; // refused, or gone
        });
        m_socket->connectToHost(host, port);
    }

    [[nodiscard]] bool waitConnected()
    {
        return waitUntil([this] { return m_socket->state() == QAbstractSocket::ConnectedState || m_closed; })
            && m_socket->state() == QAbstractSocket::ConnectedState;
    }
    void send(const QByteArray &bytes) { m_socket->write(bytes); }
    /// Waits until the listener closes the connection. @return everything it sent.
    [[nodiscard]] QByteArray waitClosed(int guardMs = 10000)
    {
        waitUntil([this] { return m_closed; }, guardMs);
        return m_reply;
    }
    [[nodiscard]] bool isClosed() const { return m_closed; }

    /// Sends one request and returns the whole reply.
    static QByteArray exchange(quint16 port, const QByteArray &request,
                               const QHostAddress &host = QHostAddress(QHostAddress::LocalHost))
    {
        RawHttpClient client(host, port);
        if (!client.waitConnected())
            return {};
        client.send(request);
        return client.waitClosed();
    }
    static QByteArray get(quint16 port, const QByteArray &target,
                          const QHostAddress &host = QHostAddress(QHostAddress::LocalHost))
    {
        return exchange(port, "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n", host);
    }

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_reply;
    bool m_closed = false;
};

} // namespace TestSupport
