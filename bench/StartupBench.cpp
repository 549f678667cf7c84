// SPDX-License-Identifier: MIT
// Cold start to the first frame of the sign-in screen, beside a minimal Qt Quick window in
// the same run. Each iteration starts both programs as new processes (offscreen, a fresh
// store and settings folder each time, no keyring) and times each from its start to the
// "first-frame" line it prints. The counters give both times and their ratio (the goal is
// at most 1.5).
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

/// Milliseconds from starting @p program to its "first-frame" line; -1 when it never came.
double timeToFirstFrame(const QString &program)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/velq-bus"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    QElapsedTimer clock;
    clock.start();
    process.start();
    QByteArray out;
    while (!out.contains("first-frame") && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput();
    const double ms = out.contains("first-frame") ? double(clock.nsecsElapsed()) / 1e6 : -1;
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(5000);
    return ms;
}

void BM_ColdStartToSignInScreen(benchmark::State &state)
{
    double minimalTotal = 0;
    double appTotal = 0;
    for (auto _ : state) {
        const double minimal = timeToFirstFrame(QStringLiteral(VELQ_STARTUP_MINIMAL));
        const double app = timeToFirstFrame(QStringLiteral(VELQ_STARTUP_APP));
        if (minimal < 0 || app < 0) {
            state.SkipWithError("a probe did not draw its first frame");
            return;
        }
        minimalTotal += minimal;
        appTotal += app;
        state.SetIterationTime(app / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["minimal_window_ms"] = minimalTotal / n;
    state.counters["sign_in_screen_ms"] = appTotal / n;
    state.counters["ratio"] = appTotal / minimalTotal;
}
BENCHMARK(BM_ColdStartToSignInScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
