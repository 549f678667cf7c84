// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ExportTest {

/// What a standard tool made of an export file.
struct ToolRun
{
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

/// @brief Runs @p program (jq, python3, pandoc: installed by scripts/setup) with @p arguments,
/// feeding @p input on its standard input, and waits for it to end.
inline ToolRun runTool(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    ToolRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return run;
    run.started = true;
    process.write(input);
    process.closeWriteChannel();
    // A loaded machine may be slow to start a tool; the wait is a bound, not a timing.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

/// @return the bytes of the file at @p path (empty when it cannot be read).
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

/// @return whether @p bytes were all written to a new file at @p path.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

} // namespace ExportTest
