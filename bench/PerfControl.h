// SPDX-License-Identifier: MIT
#pragma once
// Profiles of the measured stretches alone, for the benchmarks that set up a lot around them.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace Bench {

/// With VELQ_BENCH_PERF_CONTROL naming the control pipe of `perf record --control
/// fifo:<pipe> -D -1`: "enable" and "disable" start and stop the profile, so that it is taken
/// over the measured stretches only.
inline void perfControl(const char *command)
{
    const QByteArray pipe = qgetenv("VELQ_BENCH_PERF_CONTROL");
    if (pipe.isEmpty())
        return;
    QFile control(QString::fromLocal8Bit(pipe));
    if (control.open(QIODevice::WriteOnly | QIODevice::Append))
        control.write(QByteArray(command) + '\n');
}

} // namespace Bench
