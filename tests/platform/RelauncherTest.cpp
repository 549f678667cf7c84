// SPDX-License-Identifier: MIT
// The relauncher: a real restart of a real process, decided as the app decides its launch,
// and a restart that cannot start its successor.
#include "AwaitTask.h"
#include "platform/core/Relauncher.h"
#include "platform/core/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

namespace {

QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

bool isRunning(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

} // namespace

TEST(Relauncher, ThePlanNamesTheOldProcessOnceAndKeepsTheOtherArguments)
{
    const Relauncher::Plan plan = Relauncher::plan(
        QStringLiteral("/opt/velq/velq"),
        {QStringLiteral("--relaunch-after=17"), QStringLiteral("velqai://invite?org=A"), QStringLiteral("--relaunch-after=3")},
        4242);
    EXPECT_EQ(plan.program, QStringLiteral("/opt/velq/velq"));
    EXPECT_EQ(plan.arguments, (QStringList{QStringLiteral("--relaunch-after=4242"), QStringLiteral("velqai://invite?org=A")}));
    EXPECT_EQ(SingleInstance::relaunchedAfter(plan.arguments), 4242);
}

TEST(Relauncher, ARestartEndsTheOldProcessAndExactlyOneNewOneOwnsTheInstance)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("probe.log"));
    const QString socketPath = dir.filePath(QStringLiteral("instance"));
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velq_relaunch_probe"));
    ASSERT_TRUE(QFile::exists(program)) << qPrintable(program);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELQ_PROBE_LOG"), log);
    env.insert(QStringLiteral("VELQ_PROBE_SOCKET"), socketPath);
    // The old process takes its time to end, as a save at quit would: the new one must wait
    // for it rather than hand itself over to it.
    env.insert(QStringLiteral("VELQ_PROBE_QUIT_DELAY_MS"), QStringLiteral("1500"));
    QProcess old;
    old.setProgram(program);
    old.setArguments({QStringLiteral("velqai://invite?org=Kept")});
    old.setProcessEnvironment(env);
    old.setProcessChannelMode(QProcess::ForwardedChannels);
    old.start();
    ASSERT_TRUE(old.waitForStarted(60000));
    const QString oldLine = QStringLiteral("instance %1").arg(old.processId());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return logLines(log) == QStringList{oldLine}; }, 60000));

    ::kill(static_cast<pid_t>(old.processId()), SIGUSR1);
    ASSERT_TRUE(old.waitForFinished(60000));
    EXPECT_EQ(old.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(old.exitCode(), 0);

    // The successor becomes the instance once the old one has ended.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return logLines(log).size() >= 2; }, 60000)) << qPrintable(logLines(log).join(u'|'));
    const QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join(u'|'));
    ASSERT_TRUE(lines.at(1).startsWith(QStringLiteral("instance ")));
    const qint64 successor = lines.at(1).mid(9).toLongLong();
    EXPECT_NE(successor, old.processId());
    EXPECT_TRUE(isRunning(successor));

    // A later launch reaches it, and only it: exactly one process answers for the instance.
    EXPECT_EQ(SingleInstance::forwardToRunningInstance(socketPath, {}), SingleInstance::ForwardResult::forwarded);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return logLines(log).size() == 3; }, 60000));
    EXPECT_EQ(logLines(log).at(2), QStringLiteral("activated %1").arg(successor));
    const SingleInstance::Claim claim = SingleInstance::claim(socketPath);
    EXPECT_TRUE(claim.isHeldElsewhere());
    EXPECT_FALSE(claim.isHeld());

    ::kill(static_cast<pid_t>(successor), SIGTERM);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !isRunning(successor); }, 60000));
    EXPECT_EQ(logLines(log).size(), 3);
}

TEST(Relauncher, ASuccessorThatCannotStartLeavesTheOldProcessRunning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("probe.log"));
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velq_relaunch_probe"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELQ_PROBE_LOG"), log);
    env.insert(QStringLiteral("VELQ_PROBE_SOCKET"), dir.filePath(QStringLiteral("instance")));
    env.insert(QStringLiteral("VELQ_PROBE_PROGRAM"), dir.filePath(QStringLiteral("missing/velq")));
    // English texts: user defaults of the test's own, and an English system language.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    QProcess old;
    old.setProgram(program);
    old.setProcessEnvironment(env);
    old.setProcessChannelMode(QProcess::ForwardedChannels);
    old.start();
    ASSERT_TRUE(old.waitForStarted(60000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return logLines(log).size() == 1; }, 60000));

    ::kill(static_cast<pid_t>(old.processId()), SIGUSR1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return logLines(log).size() == 2; }, 60000));
    EXPECT_TRUE(logLines(log).at(1).startsWith(QStringLiteral("relaunch failed: VELQ could not start again (velq: ")))
        << qPrintable(logLines(log).at(1));
    EXPECT_EQ(old.state(), QProcess::Running);
    old.terminate();
    ASSERT_TRUE(old.waitForFinished(60000));
}

TEST(Relauncher, ALaunchReplacingAProcessThatDoesNotEndFailsInsteadOfHandingItselfOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This test's own process is the one that "does not end".
    const SingleInstance::Launch launch = SingleInstance::launch(
        {QStringLiteral("--relaunch-after=%1").arg(QCoreApplication::applicationPid())},
        dir.filePath(QStringLiteral("instance")), std::chrono::milliseconds(50));
    EXPECT_EQ(launch.outcome, SingleInstance::Launch::Outcome::failed);
    EXPECT_FALSE(launch.claim.isHeld());
    EXPECT_TRUE(launch.failure.contains(QString::number(QCoreApplication::applicationPid()))) << qPrintable(launch.failure);
}
