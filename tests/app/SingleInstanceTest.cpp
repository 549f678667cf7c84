// SPDX-License-Identifier: MIT
#include "AwaitTask.h"
#include "ScopedConfiguration.h"
#include "TestPaths.h"
#include "VirtualTime.h"
#include "platform/core/IncomingUrlQueue.h"
#include "platform/core/SingleInstance.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace SingleInstanceTestFile {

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
        app.setProgram(TestSupport::TestPaths::appProgram());
        app.setArguments(arguments);
        app.setProcessEnvironment(appEnvironment());
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start();
        // The launch blocks on our answer, which the event loop gives.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return app.state() == QProcess::NotRunning; }, 60000));
        if (output)
            *output = app.readAll();
        return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    }

    /// The environment of an app under test: this test's runtime folder, and data and
    /// settings folders of its own.
    QProcessEnvironment appEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // A launch that becomes the instance opens the store: never the user's own.
        env.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    QTemporaryDir runtime;
    QString socketPath;
    TestSupport::VirtualTime time;
};

/// A launch written by hand: connects, sends @p line and collects the answer, driven by
/// the event loop that the instance under test shares.
struct HandLaunch
{
    QLocalSocket socket;
    QByteArray answer;

    explicit HandLaunch(const QString &path)
    {
        QObject::connect(&socket, &QLocalSocket::readyRead, [this] { answer += socket.readAll(); });
        socket.connectToServer(path);
    }
    bool waitConnected()
    {
        return TestSupport::waitUntil([this] { return socket.state() == QLocalSocket::ConnectedState; });
    }
    bool send(const QByteArray &line)
    {
        socket.write(line);
        return TestSupport::waitUntil([this] { return answer.contains('\n'); });
    }
    bool isOpen() const { return socket.state() == QLocalSocket::ConnectedState; }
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
    first.setProgram(TestSupport::TestPaths::appProgram());
    const QProcessEnvironment env = appEnvironment();
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFileInfo::exists(socketPath); }, 60000));

    // The second launch blocks in its own process; the first answers it.
    QProcess second;
    second.setProgram(TestSupport::TestPaths::appProgram());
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

TEST_F(SingleInstanceTest, ARelaunchWaitsForTheOldProcessAndBecomesTheInstance)
{
    EXPECT_EQ(SingleInstance::relaunchedAfter({QStringLiteral("velqai://invite"), QStringLiteral("--relaunch-after=42")}), 42);
    EXPECT_EQ(SingleInstance::relaunchedAfter({QStringLiteral("--relaunch-after=x")}), 0);
    EXPECT_EQ(SingleInstance::relaunchedAfter({}), 0);

    QProcess old;
    old.setProgram(TestSupport::TestPaths::appProgram());
    const QProcessEnvironment env = appEnvironment();
    old.setProcessEnvironment(env);
    old.setProcessChannelMode(QProcess::MergedChannels);
    old.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFileInfo::exists(socketPath); }, 60000));

    // Told to wait for the old process, the relaunch neither hands itself over nor ends.
    QProcess relaunch;
    relaunch.setProgram(TestSupport::TestPaths::appProgram());
    relaunch.setArguments({QStringLiteral("--relaunch-after=%1").arg(old.processId())});
    relaunch.setProcessEnvironment(env);
    relaunch.setProcessChannelMode(QProcess::MergedChannels);
    relaunch.start();
    ASSERT_TRUE(relaunch.waitForStarted(60000));
    EXPECT_FALSE(relaunch.waitForFinished(1500)) << relaunch.readAll().constData();

    // The old one quits; the relaunch takes the instance over and stays.
    old.terminate();
    ASSERT_TRUE(old.waitForFinished(60000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFileInfo::exists(socketPath); }, 60000));
    EXPECT_EQ(relaunch.state(), QProcess::Running);
    EXPECT_EQ(launch({}), 0); // a later launch reaches the relaunched instance
    relaunch.terminate();
    ASSERT_TRUE(relaunch.waitForFinished(60000));
    EXPECT_EQ(relaunch.exitCode(), 0);
}

// The environment can shorten a relaunch's wait, for the test below, but never lengthen it or
// make it nothing.
TEST(RelaunchWait, TheEnvironmentOnlyShortensIt)
{
    using std::chrono::milliseconds;
    const milliseconds limit = SingleInstance::kRelaunchWaitLimit;
    const struct
    {
        const char *value;
        milliseconds wait;
    } cases[] = {{nullptr, limit},      {"", limit},       {"2000", milliseconds(2000)}, {"1", milliseconds(1)},
                 {"60000", limit},      {"60001", limit},  {"0", limit},                 {"-5", limit},
                 {"2000ms", limit},     {"1e3", limit},    {"99999999999999999999", limit}};
    for (const auto &c : cases) {
        TestSupport::ScopedConfiguration config;
        if (c.value)
            config.set("VELQ_TEST_RELAUNCH_WAIT_MS", QString::fromLatin1(c.value));
        else
            config.unset("VELQ_TEST_RELAUNCH_WAIT_MS");
        EXPECT_EQ(SingleInstance::relaunchWaitLimit().count(), c.wait.count()) << (c.value ? c.value : "(unset)");
    }
}

// A relaunch whose old process does not end gives up once its wait is over and says so in a
// window, with the system's words in its box, instead of only on standard error (nobody watches
// the terminal of a restart); it stays up until the user quits, and is not the instance. The
// wait is shortened to two seconds through the environment.
TEST_F(SingleInstanceTest, ARelaunchThatGivesUpSaysWhyInAWindow)
{
    // Stands for an app that hangs on its way out.
    QProcess old;
    old.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(old.waitForStarted(60000));

    QProcess relaunch;
    relaunch.setProgram(TestSupport::TestPaths::appProgram());
    relaunch.setArguments({QStringLiteral("--relaunch-after=%1").arg(old.processId())});
    QProcessEnvironment env = appEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    env.insert(QStringLiteral("VELQ_TEST_RELAUNCH_WAIT_MS"), QStringLiteral("2000"));
    relaunch.setProcessEnvironment(env);
    relaunch.setProcessChannelMode(QProcess::MergedChannels);
    relaunch.start();
    ASSERT_TRUE(relaunch.waitForStarted(60000));
    QByteArray log;
    // The wait lasts its two seconds; more on a loaded machine.
    const bool shown = TestSupport::waitUntil(
        [&] {
            log += relaunch.readAll();
            return log.contains("showing the reason") || relaunch.state() == QProcess::NotRunning;
        },
        int(std::chrono::milliseconds(SingleInstance::kRelaunchWaitLimit).count()) + 240000);
    EXPECT_TRUE(shown) << log.constData();
    EXPECT_TRUE(log.contains(QStringLiteral("process %1) did not end in time").arg(old.processId()).toUtf8())) << log.constData();
    EXPECT_EQ(relaunch.state(), QProcess::Running) << "the window ended by itself:\n" << log.constData();
    EXPECT_FALSE(QFileInfo::exists(socketPath)) << "a relaunch that gave up took the instance";

    relaunch.terminate();
    EXPECT_TRUE(relaunch.waitForFinished(60000));
    old.kill();
    old.waitForFinished(60000);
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

TEST_F(SingleInstanceTest, SecondListenerNeverReplacesALiveOne)
{
    SingleInstance first(socketPath, time);
    ASSERT_TRUE(first.listen());
    QSignalSpy urls(&first, &SingleInstance::urlReceived);
    {
        SingleInstance second(socketPath, time);
        EXPECT_FALSE(second.listen()) << "a second instance took over the socket of a live one";
        const SingleInstance::Claim claim = SingleInstance::claim(socketPath);
        EXPECT_FALSE(claim.isHeld());
        EXPECT_TRUE(claim.isHeldElsewhere());
    }
    // The first still serves launches, on the same socket file.
    HandLaunch launch(socketPath);
    ASSERT_TRUE(launch.waitConnected());
    ASSERT_TRUE(launch.send("velqai://invite?payload=p\n"));
    EXPECT_EQ(urls.size(), 1);
}

TEST_F(SingleInstanceTest, ClaimLastsAsLongAsItsHolder)
{
    auto holder = std::make_unique<SingleInstance::Claim>(SingleInstance::claim(socketPath));
    ASSERT_TRUE(holder->isHeld());
    EXPECT_TRUE(holder->isListening()) << qPrintable(holder->error());
    EXPECT_TRUE(QFileInfo(socketPath).exists());
    EXPECT_FALSE(SingleInstance::claim(socketPath).isHeld());

    holder.reset();
    EXPECT_FALSE(QFileInfo::exists(socketPath)) << "the holder removes its socket on the way out";
    const SingleInstance::Claim next = SingleInstance::claim(socketPath);
    EXPECT_TRUE(next.isHeld());
    EXPECT_TRUE(next.isListening());
}

TEST_F(SingleInstanceTest, LaunchesAtTheSameMomentMakeExactlyOneInstance)
{
    constexpr int kLaunches = 8;
    std::vector<std::unique_ptr<QProcess>> apps;
    for (int i = 0; i < kLaunches; ++i) {
        auto app = std::make_unique<QProcess>();
        app->setProgram(TestSupport::TestPaths::appProgram());
        app->setProcessEnvironment(appEnvironment());
        app->setProcessChannelMode(QProcess::MergedChannels);
        apps.push_back(std::move(app));
    }
    for (auto &app : apps)
        app->start();
    const auto running = [&] {
        return std::count_if(apps.begin(), apps.end(), [](const auto &app) { return app->state() != QProcess::NotRunning; });
    };
    // Every launch but one hands over to the instance and ends.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return running() <= 1; }, 90000));
    EXPECT_EQ(running(), 1);
    for (auto &app : apps) {
        if (app->state() == QProcess::NotRunning) {
            EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(app->exitCode(), 0) << app->readAll().constData();
        }
    }
    // The instance is still there and serves the next launch.
    EXPECT_EQ(launch({QStringLiteral("velqai://callback?code=c&state=s")}), 0);
    EXPECT_EQ(running(), 1);
    for (auto &app : apps) {
        if (app->state() == QProcess::NotRunning)
            continue;
        app->terminate();
        ASSERT_TRUE(app->waitForFinished(60000));
        EXPECT_EQ(app->exitCode(), 0);
        const QByteArray log = app->readAll();
        EXPECT_TRUE(log.contains("received a callback URL from another launch")) << log.constData();
        EXPECT_FALSE(log.contains("Could not")) << log.constData();
    }
}

TEST_F(SingleInstanceTest, ServesAFewLaunchesAtATimeAndTheNewestGetsThrough)
{
    SingleInstance instance(socketPath, time);
    ASSERT_TRUE(instance.listen());
    QSignalSpy urls(&instance, &SingleInstance::urlReceived);

    std::vector<std::unique_ptr<HandLaunch>> idle;
    for (int i = 0; i < SingleInstance::kMaxConnections; ++i) {
        idle.push_back(std::make_unique<HandLaunch>(socketPath));
        ASSERT_TRUE(idle.back()->waitConnected());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return instance.openConnections() == i + 1; }));
    }
    HandLaunch real(socketPath);
    ASSERT_TRUE(real.waitConnected());
    ASSERT_TRUE(real.send("velqai://callback?code=real\n"));
    EXPECT_EQ(real.answer, "ok\n");
    ASSERT_EQ(urls.size(), 1);
    EXPECT_LE(instance.openConnections(), SingleInstance::kMaxConnections);
    // The one that waited longest made room.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !idle.front()->isOpen(); }));
    EXPECT_TRUE(idle.back()->isOpen());
}

TEST_F(SingleInstanceTest, KeepsAcceptingAfterRunningOutOfFileDescriptors)
{
    SingleInstance instance(socketPath, time);
    ASSERT_TRUE(instance.listen());
    QSignalSpy urls(&instance, &SingleInstance::urlReceived);
    {
        HandLaunch first(socketPath);
        ASSERT_TRUE(first.waitConnected());
        ASSERT_TRUE(first.send("velqai://callback?code=first\n"));
    }
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    {
        // Under the sanitizers the check of a call needs free descriptors the first time it
        // meets a type. The launch above took the instance through every type it meets
        // while it is out of descriptors, but for the notifier it pauses: meet that one here.
        auto *notifier = new QSocketNotifier(client, QSocketNotifier::Read);
        notifier->setEnabled(false);
        delete notifier;
    }

    // A launch arrives while the process has no descriptor to spare.
    rlimit previous = {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
    rlimit low = previous;
    low.rlim_cur = std::min<rlim_t>(previous.rlim_cur, 1024);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::fcntl(client, F_DUPFD_CLOEXEC, 0)) >= 0;)
        fillers.push_back(fd);
    EXPECT_EQ(errno, EMFILE);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(socketPath)) << "the listener gave up";

    for (int fd : fillers)
        ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &previous), 0);

    // Once descriptors are free again, the queued launch is served, and so is the next.
    time.advance(SingleInstance::kAcceptRetryDelay);
    const char line[] = "velqai://callback?code=queued\n";
    ASSERT_EQ(::write(client, line, sizeof(line) - 1), static_cast<ssize_t>(sizeof(line) - 1));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return urls.size() == 2; }));
    ::close(client);
    HandLaunch next(socketPath);
    ASSERT_TRUE(next.waitConnected());
    ASSERT_TRUE(next.send("velqai://callback?code=next\n"));
    ASSERT_EQ(urls.size(), 3);
    EXPECT_EQ(urls.at(1).at(0).toUrl(), QUrl(QStringLiteral("velqai://callback?code=queued")));
    EXPECT_EQ(urls.at(2).at(0).toUrl(), QUrl(QStringLiteral("velqai://callback?code=next")));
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
        // The instance may hang up before the link is written: that is a refusal too, and
        // must not end this process by SIGPIPE.
        if (send(fd, message, sizeof(message) - 1, MSG_NOSIGNAL) < 0)
            _exit(errno == EPIPE || errno == ECONNRESET ? 0 : 4);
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

} // namespace SingleInstanceTestFile
