// SPDX-License-Identifier: MIT
#include "platform/core/Relauncher.h"

#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "platform/core/SingleInstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

VELQ_LOGGING_CATEGORY(lcRelaunch, "relaunch")

namespace Relauncher {

Plan plan(const QString &program, const QStringList &arguments, qint64 pid)
{
    const QString option = QString::fromLatin1(SingleInstance::kRelaunchAfterOption);
    Plan out{program, {option + QString::number(pid)}};
    for (const QString &argument : arguments) {
        if (!argument.startsWith(option))
            out.arguments.append(argument);
    }
    return out;
}

QString relaunch(const QString &program)
{
    const Plan next = plan(program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
                           QCoreApplication::arguments().mid(1), QCoreApplication::applicationPid());
    qint64 started = 0;
    QProcess process;
    process.setProgram(next.program);
    process.setArguments(next.arguments);
    // The new instance must not keep this one's standard input: it reads nothing from it.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached(&started)) {
        const QString reason = process.errorString();
        qCWarning(lcRelaunch, "Relauncher.relaunch failed program=%s reason=%s", qUtf8Printable(next.program),
                  qUtf8Printable(reason));
        const QString name = QFileInfo(next.program).fileName();
        return localizeText(QStringLiteral("VELQ could not start again (%1: %2). It keeps running; quit and open it "
                                           "yourself to apply the change.")
                                .arg(name, reason),
                            QStringLiteral("Не удалось снова запустить VELQ (%1: %2). Приложение продолжает работу; "
                                           "закройте и откройте его сами, чтобы применить изменение.")
                                .arg(name, reason));
    }
    qCInfo(lcRelaunch, "Relauncher.relaunch started pid=%lld", started);
    // exit(), not quit(): no window may keep the process alive once its successor waits.
    QCoreApplication::exit(0);
    return {};
}

} // namespace Relauncher
