// SPDX-License-Identifier: MIT
// The app's start-up path up to the first frame of the sign-in screen, for the start-up
// benchmark: the same services, models and window as main(), then "first-frame" on
// standard output once a frame of the sign-in screen has been drawn. It exits then.
// Run with a folder of its own in XDG_DATA_HOME and XDG_CONFIG_HOME.
#include "FirstFrameReport.h"
#include "GateViewModel.h"
#include "Icons.h"
#include "ShellViewModel.h"
#include "ai/AITranslationService.h"
#include "ai/JobDescriptionParser.h"
#include "auth/AuthService.h"
#include "model/Interview.h"
#include "live/InterviewCoordinator.h"
#include "model/ModelContainer.h"
#include "platform/ui/DesktopUrlOpener.h"
#include "Utilities/Localization.h"
#include "Utilities/Sleeper.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("VELQ"));
    QGuiApplication::setOrganizationName(QStringLiteral("VELQ"));
    Localization::installCatalogue(&app);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");

    const std::unique_ptr<ModelContainer> store = makeModelContainer();
    DesktopUrlOpener browser;
    AuthService auth;
    auth.setUrlOpener(&browser);
    InterviewCoordinator coordinator;
    const AITranslationService translation;
    const JobDescriptionParser jobDescriptions(translation);
    ShellViewModel shell(auth, coordinator, store->mainContext(), &browser, Sleeper::system(), translation,
                         jobDescriptions);
    static_cast<void>(Icons::instance());
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(&shell)}});
    engine.load(QUrl(QStringLiteral("qrc:/VELQ/Main.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (shell.gate()->page() != GateViewModel::Page::SignIn)
            return;
        reportFirstFrame();
        QCoreApplication::exit(0);
    });
    return QGuiApplication::exec();
}
