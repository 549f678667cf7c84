// SPDX-License-Identifier: MIT
#include "app/LaunchFailure.h"

#include "Utilities/Localization.h"
#include "Utilities/Logging.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

namespace LaunchFailure {

// Picks the hint by whether a process id was given: 4321 with a wait of 15 s names process 4321
// and "15 seconds", while zero or a negative id gives the general hint and leaves the wait unused.
Texts relaunchFailed(qint64 stillRunning, std::chrono::seconds waited, const QString &reason)
{
    Texts texts;
    texts.heading = localizeText(QStringLiteral("VELQ could not restart"), QStringLiteral("VELQ не удалось перезапустить"));
    if (stillRunning > 0) {
        const QString pid = QString::number(stillRunning);
        const QString seconds = QString::number(waited.count());
        // Both languages are filled in before one is chosen, so each must keep %1 for the process
        // and %2 for the seconds.
        texts.hint = localizeText(
            QStringLiteral("The VELQ that was running (process %1) did not close within %2 seconds, so this new one could "
                           "not take its place. If VELQ is still open, quit it, then open VELQ again.")
                .arg(pid, seconds),
            QStringLiteral("Запущенный VELQ (процесс %1) не закрылся за %2 с, поэтому новый не смог занять его место. "
                           "Если VELQ ещё открыт, закройте его, затем снова откройте VELQ.")
                .arg(pid, seconds));
    } else {
        texts.hint = localizeText(QStringLiteral("The new VELQ could not start. Open VELQ again."),
                                  QStringLiteral("Новый VELQ не смог запуститься. Откройте VELQ снова."));
    }
    texts.reassurance = localizeText(QStringLiteral("Nothing has been deleted."), QStringLiteral("Ничего не удалено."));
    // Passed on as it came, so it is not translated.
    texts.reason = reason;
    return texts;
}

int showUntilQuit(const Texts &texts)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Set before load(), because initial properties reach only root objects created afterwards;
    // the keys must match the property names in the QML file.
    engine.setInitialProperties({{QStringLiteral("heading"), texts.heading},
                                 {QStringLiteral("hint"), texts.hint},
                                 {QStringLiteral("reassurance"), texts.reassurance},
                                 {QStringLiteral("reason"), texts.reason}});
    engine.load(QUrl(QStringLiteral("qrc:/VELQ/LaunchFailureWindow.qml")));
    const auto roots = engine.rootObjects();
    // A load that fails leaves no root object. Without a window nobody could ask to quit, so the
    // event loop is not entered and the reason goes to the log alone.
    if (roots.isEmpty()) {
        qCCritical(lcApp, "VELQApp.launch cannot show why it did not go on: %s", qUtf8Printable(texts.reason));
        return kExitCode;
    }
    // Connected by name because the signal belongs to the QML root, which is held here as a plain
    // QObject. A mismatch shows only at run time, as a warning and a window whose quit request
    // does nothing.
    QObject::connect(roots.constFirst(), SIGNAL(quitRequested()), qApp, SLOT(quit()));
    qCWarning(lcApp, "VELQApp.launch did not go on, showing the reason: %s", qUtf8Printable(texts.reason));
    const int loop = QGuiApplication::exec();
    qCInfo(lcApp, "VELQApp.exit code=%d (event loop %d)", kExitCode, loop);
    // quit() ends the loop with 0, which would read as a successful launch, so the loop's own code
    // is only logged.
    return kExitCode;
}

} // namespace LaunchFailure
