// SPDX-License-Identifier: MIT
// velq-fake-services: runs the loopback fakes of every cloud service so that the real
// app can be pointed at them. Prints the environment to use, one `export` line per
// variable, then serves until SIGTERM or SIGINT.
//
//   build/test/bin/velq-fake-services > /tmp/fakes.env &
//   sleep 1; set -a; . /tmp/fakes.env; set +a; build/app/bin/velq
#include "FakeServices.h"
#include "platform/core/UnixSignalWatcher.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FakeServices services;
    if (!services.start()) {
        std::fprintf(stderr, "velq-fake-services: could not listen on 127.0.0.1\n");
        return 1;
    }
    const auto env = services.environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        std::printf("export %s=%s\n", qPrintable(it.key()), qPrintable(it.value()));
    std::fflush(stdout);

    for (const QString &name : services.names()) {
        QObject::connect(services.server(name), &FakeHttpServer::requestReceived, &app,
                         [name](const RecordedRequest &r) {
                             std::fprintf(stderr, "%s %s %s (%lld bytes)\n", qPrintable(name), r.method.constData(),
                                          qPrintable(r.path), static_cast<long long>(r.body.size()));
                         });
    }

    UnixSignalWatcher watcher({SIGTERM, SIGINT});
    QObject::connect(&watcher, &UnixSignalWatcher::unixSignal, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
