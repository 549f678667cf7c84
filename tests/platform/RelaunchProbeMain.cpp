// SPDX-License-Identifier: MIT
// A stand-in for the app in the restart test: it decides its launch exactly as the app does
// (SingleInstance::launch), holds the instance while it runs, and restarts itself through
// the app's relauncher on SIGUSR1. Each process that becomes the instance appends
// "instance <pid>" to the file named by VELQ_PROBE_LOG; each activation it receives from a
// later launch, "activated <pid>". Quitting takes VELQ_PROBE_QUIT_DELAY_MS, like a save at quit.
#include "platform/core/Relauncher.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/UnixSignalWatcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

void note(const QByteArray &line)
{
    QFile log(qEnvironmentVariable("VELQ_PROBE_LOG"));
    if (log.open(QIODevice::Append)) {
        log.write(line + '\n');
        log.close();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString socketPath = qEnvironmentVariable("VELQ_PROBE_SOCKET");
    SingleInstance::Launch launch = SingleInstance::launch(arguments, socketPath);
    switch (launch.outcome) {
    case SingleInstance::Launch::Outcome::handedOver: return 0;
    case SingleInstance::Launch::Outcome::failed:
        std::fprintf(stderr, "probe: %s\n", qUtf8Printable(launch.failure));
        return 1;
    case SingleInstance::Launch::Outcome::becomeInstance: break;
    }

    QCoreApplication app(argc, argv);
    SingleInstance instance(socketPath);
    if (!instance.listen(std::move(launch.claim)))
        return 3;
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    QObject::connect(&instance, &SingleInstance::activationRequested, [pid] { note("activated " + pid); });
    UnixSignalWatcher watcher({SIGTERM, SIGUSR1});
    QObject::connect(&watcher, &UnixSignalWatcher::unixSignal, &app, [](int number) {
        if (number != SIGUSR1) {
            QCoreApplication::quit();
            return;
        }
        const QString failure = Relauncher::relaunch(qEnvironmentVariable("VELQ_PROBE_PROGRAM"));
        if (!failure.isEmpty())
            note("relaunch failed: " + failure.toUtf8());
    });
    note("instance " + pid);
    const int code = QCoreApplication::exec();
    QThread::msleep(qEnvironmentVariableIntValue("VELQ_PROBE_QUIT_DELAY_MS"));
    return code;
}
