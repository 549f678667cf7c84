// SPDX-License-Identifier: MIT
#include "PrivateSoundServer.h"

#include "AwaitTask.h"

#include <QFile>

namespace TestSupport {

PrivateSoundServer::PrivateSoundServer(QStringList modules)
    : m_modules(std::move(modules))
{
}

PrivateSoundServer::~PrivateSoundServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString PrivateSoundServer::address() const
{
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("pa.sock"));
}

bool PrivateSoundServer::start()
{
    if (!m_dir.isValid())
        return false;
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList args{QStringLiteral("-n"),
                     QStringLiteral("--daemonize=no"),
                     QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--disallow-exit"),
                     QStringLiteral("--use-pid-file=no"),
                     QStringLiteral("--log-level=debug"),
                     QStringLiteral("--log-target=file:") + m_dir.filePath(QStringLiteral("pulse.log")),
                     QStringLiteral("-L")};
    args.append(QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=")
                + m_dir.filePath(QStringLiteral("pa.sock")));
    for (const QString &module : std::as_const(m_modules))
        args << QStringLiteral("-L") << module;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    // On a session bus only one daemon may own the server's bus name; the rest would exit.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("pulseaudio"), args);
    // Generous bounds: on a loaded two-core machine running sanitized tests side by side, the
    // daemon and each pactl call can take many seconds; only a daemon that never answers fails.
    if (!m_process.waitForStarted(30000))
        return false;
    return waitUntil(
               [this] { return m_process.state() == QProcess::NotRunning || pactl({QStringLiteral("info")}); }, 60000)
        && m_process.state() != QProcess::NotRunning;
}

bool PrivateSoundServer::pactl(const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), address()} + arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void PrivateSoundServer::exportAddress() const
{
    qputenv("PULSE_SERVER", address().toUtf8());
}

QString PrivateSoundServer::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("pulse.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace TestSupport
