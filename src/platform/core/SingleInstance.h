// SPDX-License-Identifier: MIT
#pragma once

#include "Utilities/Sleeper.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

class QLocalSocket;
class QSocketNotifier;

/// @brief One running app per user. A second launch hands the URL it was opened with
/// (a sign-in callback or an invite link) to the running instance and exits.
///
/// Being the instance is a claim: an exclusive lock on "<socket>.lock" held for the life
/// of the process. A launch takes it before it looks for a running instance, under a
/// second short-lived lock ("<socket>.claim") that also covers making the listening
/// socket, so launches at the same moment are served one after the other: exactly one
/// holds the claim and the others find it already listening. A socket file is replaced
/// only by the holder of the claim, whose previous owner is then known to be gone.
///
/// The running instance listens on a local socket in the user's runtime folder
/// ($XDG_RUNTIME_DIR, mode 0700), itself readable and writable by the user alone; it
/// accepts only peers of the same user, keeps at most kMaxConnections waiting, reads
/// one line of at most kMaxMessageBytes within kReadTimeLimit, and passes on only
/// velqai://callback and velqai://invite URLs. When the system refuses a connection (out
/// of file descriptors), it keeps its socket and accepts again after kAcceptRetryDelay.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    /// Longest message a launch may send (one URL and its newline).
    static constexpr qsizetype kMaxMessageBytes = 8192;
    /// How long a connection may take to send its message.
    static constexpr std::chrono::seconds kReadTimeLimit{5};
    /// Connections waiting for their line at the same time; for a newcomer, the lines
    /// already sent are served and then the connection waiting longest is closed.
    static constexpr int kMaxConnections = 16;
    /// How long accepting pauses after the system refused to hand over a connection.
    static constexpr std::chrono::seconds kAcceptRetryDelay{1};
    /// How long a later launch waits for the running instance's answer: it answers once
    /// its event loop runs, which may follow a slow start.
    static constexpr int kAnswerTimeLimitMs = 30000;

    enum class ForwardResult {
        forwarded,  ///< a running instance took the message: this launch is done
        noInstance, ///< nothing listens
        failed,     ///< something listens but did not take the message
    };

    /// @brief The claim on being the instance: the lock, held while this object lives,
    /// and the listening socket made under it. Move-only; needs no application object.
    class Claim
    {
    public:
        Claim() = default;
        Claim(Claim &&other) noexcept;
        Claim &operator=(Claim &&other) noexcept;
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        ~Claim();

        /// This process is the instance.
        [[nodiscard]] bool isHeld() const { return m_lockFd >= 0; }
        /// Another process is the instance.
        [[nodiscard]] bool isHeldElsewhere() const { return m_heldElsewhere; }
        /// Held with a socket that later launches can reach.
        [[nodiscard]] bool isListening() const { return m_listenFd >= 0; }
        /// Why the claim could not be decided, or why its socket could not be made.
        [[nodiscard]] QString error() const { return m_error; }

    private:
        friend class SingleInstance;
        void release();

        QString m_socketPath;
        int m_lockFd = -1;
        int m_listenFd = -1;
        bool m_heldElsewhere = false;
        QString m_error;
    };

    /// @brief What a launch does.
    struct Launch
    {
        enum class Outcome {
            becomeInstance, ///< this launch is the instance and holds `claim`
            handedOver,     ///< the running instance took the URL: exit with 0
            failed,         ///< neither: exit with an error, `failure` says why
        };
        Outcome outcome = Outcome::failed;
        Claim claim;
        QString failure;
        /// A relaunch that failed because the process it replaces did not end in time: that
        /// process; 0 otherwise.
        qint64 stillRunning = 0;
    };

    explicit SingleInstance(QString socketPath = defaultSocketPath(), Sleeper &sleeper = Sleeper::system(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    /// "<runtime folder>/velq-instance".
    [[nodiscard]] static QString defaultSocketPath();
    /// The argument of a launch that the app started to replace itself: "--relaunch-after=<pid>".
    static constexpr auto kRelaunchAfterOption = "--relaunch-after=";
    /// The process a relaunch waits for, from its arguments; 0 when there is none.
    [[nodiscard]] static qint64 relaunchedAfter(const QStringList &arguments);
    /// Blocks until process @p pid has ended or @p limit has passed, without handing anything
    /// to it, so that a relaunch becomes the instance instead of waking the old one. Usable
    /// before the application object exists. @return whether the process has ended.
    static bool waitForExit(qint64 pid, std::chrono::milliseconds limit);

    /// A URL another launch may hand over: scheme "velqai", host "callback" or "invite"
    /// (any letter case).
    [[nodiscard]] static bool isForwardableUrl(const QUrl &url);
    /// The first forwardable URL among command-line arguments, else an empty URL.
    [[nodiscard]] static QUrl forwardableUrlFromArguments(const QStringList &arguments);

    /// Takes the claim for @p socketPath when no other process holds it and, under it,
    /// starts listening (replacing a socket file its gone owner left). Blocking, briefly;
    /// usable before the application object exists.
    [[nodiscard]] static Claim claim(const QString &socketPath);

    /// Claims the instance, or hands @p url (empty: only "show yourself") to the process
    /// that holds the claim. Usable before the application object exists.
    [[nodiscard]] static Launch claimOrHandOver(const QString &socketPath, const QUrl &url);
    /// What a launch with command-line @p arguments does: claimOrHandOver() with the first
    /// forwardable URL among them. A relaunch (kRelaunchAfterOption) first waits up to
    /// @p relaunchWait for the process it replaces to end, and fails when it has not, rather
    /// than hand itself over to a process that is quitting. Blocking; usable before the
    /// application object exists.
    [[nodiscard]] static Launch launch(const QStringList &arguments, const QString &socketPath,
                                       std::chrono::milliseconds relaunchWait = kRelaunchWaitLimit);
    /// How long a relaunch waits for the process it replaces.
    static constexpr std::chrono::seconds kRelaunchWaitLimit{60};
    /// The wait a relaunch of this process takes: kRelaunchWaitLimit, or the shorter one the
    /// environment variable VELQ_TEST_RELAUNCH_WAIT_MS names in milliseconds (for the tests
    /// of a relaunch that gives up). A value that is not a whole number from 1 up to the
    /// limit is ignored: the variable can shorten the wait, never lengthen it.
    [[nodiscard]] static std::chrono::milliseconds relaunchWaitLimit();

    /// Hands @p url (empty: only "show yourself") to the instance listening on
    /// @p socketPath. Blocking: @p stepTimeoutMs for connecting and sending,
    /// @p answerTimeoutMs for the answer. Usable before the application object exists.
    [[nodiscard]] static ForwardResult forwardToRunningInstance(const QString &socketPath, const QUrl &url,
                                                                int stepTimeoutMs = 3000,
                                                                int answerTimeoutMs = kAnswerTimeLimitMs);

    /// Starts accepting later launches on @p claim's socket; the claim is kept until this
    /// object dies. @return false when @p claim has no socket.
    bool listen(Claim claim);
    /// Claims the instance for socketPath() and starts accepting. @return false when
    /// another process holds the claim or the socket cannot be made.
    bool listen();
    [[nodiscard]] QString socketPath() const { return m_socketPath; }
    /// Connections open right now.
    [[nodiscard]] int openConnections() const { return static_cast<int>(m_connections.size()); }

Q_SIGNALS:
    /// Another launch of the same user handed over @p url.
    void urlReceived(const QUrl &url);
    /// Another launch without a URL: the window should come forward.
    void activationRequested();

private:
    struct Connection
    {
        QLocalSocket *socket = nullptr;
        CancelToken done; ///< ends the read time limit
        QByteArray buffer;
        bool answered = false;
    };

    void acceptPending();
    void adopt(int fd);
    /// Connections that have not sent their line yet.
    [[nodiscard]] int waitingCount() const;
    /// Brings the waiting connections under kMaxConnections for a newcomer.
    void makeRoom();
    void onReadyRead(QLocalSocket *socket);
    void handleMessage(const QByteArray &line);
    void drop(QLocalSocket *socket);
    [[nodiscard]] Connection *find(QLocalSocket *socket);
    static QCoro::Task<void> expire(Sleeper *sleeper, QLocalSocket *socket, CancelToken done);
    static QCoro::Task<void> resumeAccepting(Sleeper *sleeper, QSocketNotifier *notifier, CancelToken stopped);

    QString m_socketPath;
    Sleeper &m_sleeper;
    Claim m_claim;
    QSocketNotifier *m_notifier = nullptr;
    CancelToken m_stopped; ///< ends a pending retry when this object goes
    /// Open connections, oldest first.
    QList<Connection> m_connections;
};
