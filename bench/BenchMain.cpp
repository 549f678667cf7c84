// SPDX-License-Identifier: MIT
// Benchmarks run with a QGuiApplication (offscreen unless a platform is named), so that
// code needing an event loop, and the interface's windows, work.
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

int main(int argc, char *argv[])
{
    // The benchmarks turn settings on and off (reduced motion, reduced transparency, window
    // places): they keep them in a folder of their own, never in the user's.
    QTemporaryDir config;
    if (config.isValid())
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
