// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "VirtualTime.h"
#include "platform/core/IncomingUrlQueue.h"
#include "platform/core/SingleInstance.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

/// A runtime folder of its own, so that the app under test finds the test's instance.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        socketPath = runtime.filePath(QStringLiteral("velq-instance"));
    }

    /// Runs the real app as a later launch with @p arguments. @return its exit code.
    int launch(const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess app;
        app.setProgram(QStringLiteral(VELQ_APP_BINARY));
        app.setArguments(arguments);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // A launch that becomes the instance opens the store: never the user's own.
        env.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start();
        // The launch blocks on our answer, which the event loop gives.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return app.state() == QProcess::NotRunning; }, 60000));
        if (output)
            *output = app.readAll();
        return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    }

    QTemporaryDir runtime;
    QString socketPath;
    TestSupport::VirtualTime time;
};

} // namespace

TEST_F(SingleInstanceTest, LaterLaunchHandsOverItsLinkAndExits)
{
    SingleInstance instance(socketPath, time);
    ASSERT_TRUE(instance.listen());
    EXPECT_EQ(QFileInfo(socketPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                     QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QSignalSpy urls(&instance, &SingleInstance::urlReceived);
    QSignalSpy activations(&instance, &SingleInstance::activationRequested);

    const QString callback = QStringLiteral("velqai://callback?code=abc%2B1&state=XYZ");
    EXPECT_EQ(launch({callback}), 0);
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.at(0).at(0).toUrl(), QUrl(callback));

    const QString invite = QStringLiteral("VELQAI://Invite?payload=eyJ9");
    EXPECT_EQ(launch({QStringLiteral("--flag"), invite}), 0);
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls.at(1).at(0).toUrl(), QUrl(invite));

    // Anything else is not handed over; the running window is asked to come forward.
    EXPECT_EQ(launch({QStringLiteral("https://example.com/phish"), QStringLiteral("velqai://settings")}), 0);
    EXPECT_EQ(launch({}), 0);
    EXPECT_EQ(urls.size(), 2);
    EXPECT_EQ(activations.size(), 2);
}

TEST_F(SingleInstanceTest, FirstLaunchBecomesTheInstanceAndServesTheNext)
{
    QProcess first;
    first.setProgram(QStringLiteral(VELQ_APP_BINARY));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // A launch that becomes the instance opens the store: never the user's own.
    env.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFileInfo::exists(socketPath); }, 60000));

    // The second launch blocks in its own process; the first answers it.
    QProcess second;
    second.setProgram(QStringLiteral(VELQ_APP_BINARY));
    second.setArguments({QStringLiteral("velqai://callback?code=c&state=s")});
    second.setProcessEnvironment(env);
    second.start();
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    const QByteArray log = first.readAll();
    EXPECT_TRUE(log.contains("received a callback URL from another launch")) << log.constData();
    EXPECT_FALSE(log.contains("code=c")) << "the link's code must not be logged";
    EXPECT_FALSE(QFileInfo::exists(socketPath));
}

TEST_F(SingleInstanceTest, RefusesOversizedIdleAndStaleConnections)
{
    {
        // A socket file left by an instance that is gone does not stop the next one.
        QFile stale(socketPath);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(socketPath, time);
    ASSERT_TRUE(instance.listen());
    QSignalSpy urls(&instance, &SingleInstance::urlReceived);

    QLocalSocket oversized;
    oversized.connectToServer(socketPath);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return oversized.state() == QLocalSocket::ConnectedState; }));
    oversized.write("velqai://callback?code=" + QByteArray(SingleInstance::kMaxMessageBytes, 'a') + "\n");
    EXPECT_TRUE(TestSupport::waitUntil([&] { return oversized.state() == QLocalSocket::UnconnectedState; }));

    QLocalSocket idle;
    idle.connectToServer(socketPath);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return idle.state() == QLocalSocket::ConnectedState; }));
    idle.write("velqai://callback?code=x"); // no newline, ever
    QCoreApplication::processEvents();
    time.advance(SingleInstance::kReadTimeLimit - 1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(idle.state(), QLocalSocket::ConnectedState);
    time.advance(1s);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return idle.state() == QLocalSocket::UnconnectedState; }));

    QLocalSocket foreign;
    foreign.connectToServer(socketPath);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return foreign.state() == QLocalSocket::ConnectedState; }));
    foreign.write("velqai://settings/delete-all\n");
    EXPECT_TRUE(TestSupport::waitUntil([&] { return foreign.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(urls.size(), 0);
}

TEST_F(SingleInstanceTest, RefusesAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    SingleInstance instance(socketPath, time);
    ASSERT_TRUE(instance.listen());
    QSignalSpy urls(&instance, &SingleInstance::urlReceived);
    // Open the folder and the socket to everyone, so that only the peer check stands.
    QFile::setPermissions(runtime.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(socketPath, QFileDevice::Permissions(0x7777));

    const QByteArray path = socketPath.toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        // As "nobody": connect and send a link, then wait for the instance to hang up.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
            _exit(3);
        const char message[] = "velqai://callback?code=evil&state=s\n";
        if (write(fd, message, sizeof(message) - 1) < 0)
            _exit(4);
        char answer[8];
        const ssize_t n = read(fd, answer, sizeof(answer));
        _exit(n > 0 ? 5 : 0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's process got an answer";
    QCoreApplication::processEvents();
    EXPECT_EQ(urls.size(), 0);
}

TEST(IncomingUrlQueue, KeepsLinksUntilAHandlerIsReady)
{
    IncomingUrlQueue queue;
    QList<QUrl> seen;
    queue.post(QUrl(QStringLiteral("velqai://callback?code=1")));
    queue.post(QUrl());
    queue.post(QUrl(QStringLiteral("velqai://invite?x=2")));
    EXPECT_EQ(queue.pendingCount(), 2);
    queue.setHandler([&](const QUrl &url) { seen.append(url); });
    queue.post(QUrl(QStringLiteral("velqai://callback?code=3")));
    EXPECT_EQ(seen, (QList<QUrl>{QUrl(QStringLiteral("velqai://callback?code=1")), QUrl(QStringLiteral("velqai://invite?x=2")),
                                 QUrl(QStringLiteral("velqai://callback?code=3"))}));
    EXPECT_EQ(queue.pendingCount(), 0);
}
