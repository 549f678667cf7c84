// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Sleeper.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

class QLocalServer;
class QLocalSocket;

/// @brief One running app per user. A second launch hands the URL it was opened with
/// (a sign-in callback or an invite link) to the running instance and exits.
///
/// The running instance listens on a local socket in the user's runtime folder
/// ($XDG_RUNTIME_DIR, mode 0700), itself readable and writable by the user alone; it
/// accepts only peers of the same user, reads one line of at most kMaxMessageBytes
/// within kReadTimeLimit, and passes on only velqai://callback and velqai://invite URLs.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    /// Longest message a launch may send (one URL and its newline).
    static constexpr qsizetype kMaxMessageBytes = 8192;
    /// How long a connection may take to send its message.
    static constexpr std::chrono::seconds kReadTimeLimit{5};

    enum class ForwardResult {
        forwarded,  ///< a running instance took the message: this launch is done
        noInstance, ///< nothing listens: this launch becomes the instance
        failed,     ///< something listens but did not take the message
    };

    explicit SingleInstance(QString socketPath = defaultSocketPath(), Sleeper &sleeper = Sleeper::system(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    /// "<runtime folder>/velq-instance".
    [[nodiscard]] static QString defaultSocketPath();
    /// A URL another launch may hand over: scheme "velqai", host "callback" or "invite"
    /// (any letter case).
    [[nodiscard]] static bool isForwardableUrl(const QUrl &url);
    /// The first forwardable URL among command-line arguments, else an empty URL.
    [[nodiscard]] static QUrl forwardableUrlFromArguments(const QStringList &arguments);

    /// Hands @p url (empty: only "show yourself") to the instance listening on
    /// @p socketPath. Blocking, with a time limit on each step, and usable before the
    /// application object exists.
    [[nodiscard]] static ForwardResult forwardToRunningInstance(const QString &socketPath, const QUrl &url,
                                                                int stepTimeoutMs = 3000);

    /// Starts listening, replacing a socket file that nobody answers on.
    /// @return false when the socket cannot be made.
    bool listen();
    [[nodiscard]] QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
    /// Another launch of the same user handed over @p url.
    void urlReceived(const QUrl &url);
    /// Another launch without a URL: the window should come forward.
    void activationRequested();

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void handleMessage(const QByteArray &line);
    void drop(QLocalSocket *socket);
    static QCoro::Task<void> expire(Sleeper *sleeper, QLocalSocket *socket, CancelToken done);

    QString m_socketPath;
    Sleeper &m_sleeper;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, CancelToken> m_pending;
};
