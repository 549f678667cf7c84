// SPDX-License-Identifier: MIT
#include "platform/core/MailApplication.h"

#include "Utilities/Logging.h"
#include "Utilities/TimeLimit.h"

#include <QCoroSignal>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

VELQ_LOGGING_CATEGORY(lcMailApplication, "integrations.mail")

namespace {

/// Runs the query; a cancelled token (the limit passed) ends the child.
QCoro::Task<QString> queryHandler(CancelToken token)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty()) {
        qCInfo(lcMailApplication, "MailApplication.defaultHandler xdg-mime missing");
        co_return QString();
    }
    auto process = std::make_shared<QProcess>();
    process->setProgram(program);
    process->setArguments({QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    token.onCancel(process.get(), [p = process.get()] { p->kill(); });
    // A child that cannot start never finishes: it is told as a crash, so the wait ends.
    QObject::connect(process.get(), &QProcess::errorOccurred, process.get(), [p = process.get()](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            Q_EMIT p->finished(-1, QProcess::CrashExit);
    });
    process->start();
    if (process->state() != QProcess::NotRunning)
        co_await qCoro(process.get(), &QProcess::finished);
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        co_return QString();
    const QString name = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
    co_return name.endsWith(QLatin1String(".desktop")) ? name : QString();
}

} // namespace

MailApplication::MailApplication(Sleeper &sleeper)
    : m_sleeper(sleeper)
{
}

QCoro::Task<QString> MailApplication::defaultHandler() const
{
    QString handler;
    try {
        handler = co_await TimeLimit::withTimeout<QString>(
            std::chrono::duration_cast<std::chrono::milliseconds>(kQueryLimit), QStringLiteral("Mail application"),
            &m_sleeper, &queryHandler);
    } catch (...) {
        qCWarning(lcMailApplication, "MailApplication.defaultHandler gave no answer in time");
    }
    co_return handler;
}

QCoro::Task<bool> MailApplication::open(QUrl url) const
{
    const QString handler = co_await defaultHandler();
    if (handler.isEmpty()) {
        qCInfo(lcMailApplication, "MailApplication.open no mailto handler");
        co_return false;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // The link is one argument of its own: nothing in it reaches a shell.
    const bool opened =
        !program.isEmpty() && QProcess::startDetached(program, {QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded))});
    qCInfo(lcMailApplication, "MailApplication.open handler=%s opened=%d", qUtf8Printable(handler), int(opened));
    co_return opened;
}
