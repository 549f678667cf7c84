// SPDX-License-Identifier: MIT
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "platform/core/UnixSignalWatcher.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>

#include <csignal>

int main(int argc, char *argv[])
{
    // Under Wayland the app runs through XWayland so that the floating panel can keep its place.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("VELQ"));
    QGuiApplication::setOrganizationName(QStringLiteral("VELQ"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("velq.ai"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velq"));
    Logging::installMessageHandler();
    // The catalogue's language is fixed for the launch; the text picker follows a change of
    // the interface language at once.
    Localization::installCatalogue(&app);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    // A terminated session or a script's kill ends the event loop normally, so that
    // everything pending is saved on the way out.
    UnixSignalWatcher signalWatcher({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&signalWatcher, &UnixSignalWatcher::unixSignal, &app, [](int signalNumber) {
        qCInfo(lcApp, "VELQApp.quit signal=%d", signalNumber);
        QCoreApplication::quit();
    });

    QQmlApplicationEngine engine;
    const QUrl mainUrl(QStringLiteral("qrc:/VELQ/Main.qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [mainUrl](QObject *object, const QUrl &url) {
            if (!object && url == mainUrl) {
                qCCritical(lcApp, "VELQApp.start failed to load the main window");
                QCoreApplication::exit(1);
            }
        },
        Qt::QueuedConnection);
    engine.load(mainUrl);

    const int code = QGuiApplication::exec();
    qCInfo(lcApp, "VELQApp.exit code=%d", code);
    return code;
}
