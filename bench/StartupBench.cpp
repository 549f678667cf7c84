// SPDX-License-Identifier: MIT
// Cold start to the first frame of the sign-in screen, beside a minimal Qt Quick window in
// the same run. Each iteration starts both programs as new processes (offscreen, a fresh
// store and settings folder each time, no keyring) and takes from each the wall time from
// its start to the "first-frame" line it prints and the processor time (user and system,
// all threads) it reports on that line. The counters give the medians of both and their
// ratios; the goal is a ratio of at most 1.5. On a loaded machine the processor time is the
// figure to compare: the wall time also holds the waits for a free core.
#include "BenchPaths.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

struct FirstFrame
{
    double wallMs = -1; ///< From the start to the line; -1 when it never came.
    double cpuMs = -1; ///< The processor time the program reported on the line.
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

FirstFrame timeToFirstFrame(const QString &program)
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
    FirstFrame result;
    if (out.contains("first-frame"))
        result.wallMs = double(clock.nsecsElapsed()) / 1e6;
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(5000);
    out += process.readAllStandardOutput();
    const qsizetype at = out.indexOf("first-frame cpu_us=");
    if (at >= 0) {
        const QByteArray rest = out.mid(at + qsizetype(sizeof("first-frame cpu_us=")) - 1);
        result.cpuMs = rest.left(rest.indexOf('\n')).trimmed().toDouble() / 1000.0;
    }
    return result;
}

void BM_ColdStartToSignInScreen(benchmark::State &state)
{
    std::vector<double> minimalWall, appWall, minimalCpu, appCpu;
    for (auto _ : state) {
        const FirstFrame minimal = timeToFirstFrame(QString::fromUtf8(BenchPaths::startupMinimal()));
        const FirstFrame app = timeToFirstFrame(QString::fromUtf8(BenchPaths::startupApp()));
        if (minimal.wallMs < 0 || app.wallMs < 0 || minimal.cpuMs < 0 || app.cpuMs < 0) {
            state.SkipWithError("a probe did not draw its first frame");
            return;
        }
        minimalWall.push_back(minimal.wallMs);
        appWall.push_back(app.wallMs);
        minimalCpu.push_back(minimal.cpuMs);
        appCpu.push_back(app.cpuMs);
        state.SetIterationTime(app.wallMs / 1000.0);
    }
    state.counters["minimal_window_ms"] = median(minimalWall);
    state.counters["sign_in_screen_ms"] = median(appWall);
    state.counters["ratio"] = median(appWall) / median(minimalWall);
    state.counters["minimal_window_cpu_ms"] = median(minimalCpu);
    state.counters["sign_in_screen_cpu_ms"] = median(appCpu);
    state.counters["cpu_ratio"] = median(appCpu) / median(minimalCpu);
}
BENCHMARK(BM_ColdStartToSignInScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace
