// SPDX-License-Identifier: MIT
#include "app/StoreFailure.h"

#include "Utilities/Localization.h"
#include "Utilities/Logging.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

namespace StoreFailure {

QString hint(StoreError::Kind kind)
{
    switch (kind) {
    case StoreError::Kind::Busy:
        return localizeText(
            QStringLiteral("Another program, or another copy of VELQ, is holding your data locked. Close it and start VELQ again."),
            QStringLiteral("Другая программа или другая копия VELQ держит ваши данные заблокированными. Закройте её и запустите VELQ снова."));
    case StoreError::Kind::Unavailable:
        return localizeText(
            QStringLiteral("The data folder cannot be used. Check that it can be created, that it is a real folder of yours "
                           "rather than a link, and that the disk has room."),
            QStringLiteral("Папку с данными нельзя использовать. Проверьте, что её можно создать, что это ваша настоящая "
                           "папка, а не ссылка, и что на диске есть место."));
    case StoreError::Kind::Unusable:
        return localizeText(QStringLiteral("The data file cannot be read, and a new one could not be made beside it."),
                            QStringLiteral("Файл данных не читается, и рядом с ним не удалось создать новый."));
    case StoreError::Kind::Failed:
        break;
    }
    return localizeText(QStringLiteral("The data could not be opened."), QStringLiteral("Не удалось открыть данные."));
}

int showUntilQuit(const StoreError &error)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("hint"), hint(error.kind())}, {QStringLiteral("reason"), error.description()}});
    engine.load(QUrl(QStringLiteral("qrc:/VELQ/StoreFailureWindow.qml")));
    const auto roots = engine.rootObjects();
    if (roots.isEmpty()) {
        qCCritical(lcApp, "VELQApp.store cannot show why the store did not open: %s", qUtf8Printable(error.description()));
        return kExitCode;
    }
    QObject::connect(roots.constFirst(), SIGNAL(quitRequested()), qApp, SLOT(quit()));
    qCWarning(lcApp, "VELQApp.store did not open, showing the reason: %s", qUtf8Printable(error.description()));
    const int loop = QGuiApplication::exec();
    qCInfo(lcApp, "VELQApp.exit code=%d (event loop %d)", kExitCode, loop);
    return kExitCode;
}

} // namespace StoreFailure
