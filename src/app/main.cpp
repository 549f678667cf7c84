// SPDX-License-Identifier: MIT
#include "app/LaunchFailure.h"
#include "app/StoreFailure.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "ShellViewModel.h"
#include "CalendarConsentRequest.h"
#include "integrations/CalendarAccess.h"
#include "OverlayWindowController.h"
#include "Icons.h"
#include "ai/AITranslationService.h"
#include "ai/JobDescriptionParser.h"
#include "auth/AuthService.h"
#include "integrations/InboxService.h"
#include "integrations/InboxTokenStore.h"
#include "model/User.h"
#include "Utilities/KeychainService.h"
#include "model/Interview.h"
#include "live/InterviewCoordinator.h"
#include "model/ModelContainer.h"
#include "Utilities/Clock.h"
#include "Utilities/Sleeper.h"
#include "model/StoreError.h"
#include "resume/CVExtraction.h"
#include "sync/CloudSyncLedger.h"
#include "platform/core/CoreDumps.h"
#include "platform/core/EdsCalendarStore.h"
#include "platform/core/IncomingUrlQueue.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/TemporaryLeftovers.h"
#include "platform/core/UnixSignalWatcher.h"
#include "platform/ui/DesktopUrlOpener.h"
#include "platform/ui/QuickRenderer.h"
#include "CommunicationServices.h"
#include "platform/core/MailApplication.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QSettings>
#include <QTranslator>
#include <QUrl>
#include <QWindow>

#include <csignal>
#include <cstdio>

namespace {

/// The platform plugin: under Wayland the app runs through XWayland so that the floating
/// panel can keep its place. Before the application object.
void choosePlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

/// The application's names (its settings and folders follow them), log, renderer, catalogue and
/// controls' style.
void prepare(QGuiApplication &app)
{
    QGuiApplication::setApplicationName(QStringLiteral("VELQ"));
    QGuiApplication::setOrganizationName(QStringLiteral("VELQ"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("velq.ai"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velq"));
    Logging::installMessageHandler();
    // Before the first window: Qt Quick's software renderer where OpenGL is itself drawn by the
    // processor (a virtual machine without a GPU), unless the environment names a renderer.
    const QuickRenderer::Choice renderer = QuickRenderer::choose();
    qCInfo(lcApp, "VELQApp.renderer %s", renderer == QuickRenderer::Choice::Software ? "software" : "qt");
    // The catalogue's language is fixed for the launch; the text picker follows a change of
    // the interface language at once.
    // Qt's own texts (the file chooser's buttons) follow the catalogue's language.
    if (const QTranslator *catalogue = Localization::installCatalogue(&app))
        Localization::installQtTranslations(&app, catalogue->language());
    // The controls' style, as QQuickStyle::setStyle() would set it, without linking the
    // controls library into the program: it loads when a screen first uses a control.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
}

} // namespace

int main(int argc, char *argv[])
{
    // A crash must not leave the keys and tokens this process holds in a core file.
    CoreDumps::keepProcessOut();

    // One app per user. The first launch claims the instance for its whole life; a later
    // one (the desktop opening a velqai:// link) hands its link to the running app and
    // ends here, before anything opens the store.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // A relaunch the app started itself waits for the old process to end, so that it takes
    // the instance over instead of handing its launch to the process that is quitting.
    const QUrl launchUrl = SingleInstance::forwardableUrlFromArguments(arguments);
    const QString instanceSocket = SingleInstance::defaultSocketPath();
    const std::chrono::milliseconds relaunchWait = SingleInstance::relaunchWaitLimit();
    SingleInstance::Launch launch = SingleInstance::launch(arguments, instanceSocket, relaunchWait);
    switch (launch.outcome) {
    case SingleInstance::Launch::Outcome::handedOver:
        return 0;
    case SingleInstance::Launch::Outcome::failed:
        std::fprintf(stderr, "velq: %s\n", qUtf8Printable(launch.failure));
        if (SingleInstance::relaunchedAfter(arguments) > 0) {
            // The app restarted itself and nobody watches a terminal: the user is told in a
            // window why no VELQ came back.
            choosePlatform();
            QGuiApplication app(argc, argv);
            prepare(app);
            return LaunchFailure::showUntilQuit(LaunchFailure::relaunchFailed(
                launch.stillRunning, std::chrono::ceil<std::chrono::seconds>(relaunchWait), launch.failure));
        }
        return 1;
    case SingleInstance::Launch::Outcome::becomeInstance:
        break;
    }
    // No other instance runs: what earlier runs left in the temporary folder (queued audio,
    // a résumé's copy) after a crash or a kill goes now.
    TemporaryLeftovers::removeLeftovers();

    choosePlatform();
    QGuiApplication app(argc, argv);
    prepare(app);

    // A terminated session or a script's kill ends the event loop normally, so that
    // everything pending is saved on the way out.
    UnixSignalWatcher signalWatcher({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&signalWatcher, &UnixSignalWatcher::unixSignal, &app, [](int signalNumber) {
        qCInfo(lcApp, "VELQApp.quit signal=%d", signalNumber);
        QCoreApplication::quit();
    });
    // Quitting never waits for a résumé still being read.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { CVExtraction::abandonReads(); });

    // Links reach the app from its own launch and from later launches, in that order.
    IncomingUrlQueue incomingUrls;
    SingleInstance instance(instanceSocket);
    if (!instance.listen(std::move(launch.claim)))
        qCWarning(lcApp, "VELQApp.start cannot accept links from later launches");
    QObject::connect(&instance, &SingleInstance::urlReceived, &incomingUrls, &IncomingUrlQueue::post);
    const auto bringWindowsForward = [] {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            // The floating panel never takes focus from the call.
            if (window->isVisible() && !(window->flags() & Qt::WindowDoesNotAcceptFocus)) {
                window->raise();
                window->requestActivate();
            }
        }
    };
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, bringWindowsForward);
    incomingUrls.post(launchUrl);

    // The one store of the application, open for the life of the process; the instance
    // check above has already run. A store that cannot be opened ends the launch here: the
    // user is shown why, and nothing on disk is touched.
    std::unique_ptr<ModelContainer> modelContainer;
    try {
        modelContainer = makeModelContainer();
    } catch (const StoreError &e) {
        return StoreFailure::showUntilQuit(e);
    }
    try {
        // Follows every save from the start, so that the cloud sync knows what changed here.
        new CloudSyncLedger(*modelContainer, Clock::system());
    } catch (const StoreError &e) {
        qCWarning(lcApp, "CloudSyncLedger unavailable, cloud sync stays off: %s", qUtf8Printable(e.description()));
    }

    // The sign-in service opens the desktop's browser, and takes every link the app is
    // asked to open (sign-in callbacks, invites) from here on, the launch's own first.
    DesktopUrlOpener browser;
    AuthService auth;
    auth.setUrlOpener(&browser);
    // The sign-in ended in the browser, which has the user's eyes: the app comes back.
    QObject::connect(&auth, &AuthService::browserSignInCompleted, &app, bringWindowsForward);
    incomingUrls.setHandler([&auth, context = &modelContainer->mainContext()](const QUrl &url) {
        auth.handleIncomingURL(url, context);
    });
    InterviewCoordinator coordinator;
    // No interview runs yet: one that the last run left in progress (killed or crashed
    // during it) is finished now, as its stop would have, before any screen lists it.
    coordinator.finishInterruptedInterviews(modelContainer->mainContext());

    // The model services of the workspace's screens: translating what they show and reading
    // a pasted job description. A request still running when its screen goes ends with them.
    const AITranslationService translation;
    const JobDescriptionParser jobDescriptions(translation);
    // The user's calendars, through the desktop's calendar service, used only once the user
    // allows it in the app's own question (the settings window shows it); the service is
    // reached only when a screen first reads or writes an event.
    EdsCalendarStore calendarStore;
    CalendarAccess calendar(calendarStore);
    CalendarConsentRequest calendarConsent;
    calendar.setPrompt(&calendarConsent);
    // The user's mail application, for the e-mail composer.
    MailApplication mailApplication(Sleeper::system());
    const CommunicationServices communication{&mailApplication, &calendar, &calendarConsent};
    CommunicationServices::install(&communication);

    // The window's model: the gate, the sign-in screen and the menu, over the services above.
    ShellViewModel shell(auth, coordinator, modelContainer->mainContext(), &browser, Sleeper::system(), translation,
                         jobDescriptions);
    shell.watchStore(*modelContainer);
    // The signed-in user's mailbox connections, kept in the keyring, and the imports from
    // them: a sign-in or an import outlives the sheet that started it.
    QSettings settings;
    InboxTokenStore inboxTokens(KeychainService::shared(), settings);
    InboxService inbox(inboxTokens, modelContainer->mainContext(), &browser);
    const auto followUser = [&auth, &inbox] {
        const User *user = auth.currentUser();
        inbox.setUserKey(user ? user->tokenIdentifier() : QString());
    };
    QObject::connect(&auth, &AuthService::currentUserChanged, &inbox, followUser);
    followUser();
    shell.setInboxService(&inbox);
    shell.setCalendarStore(&calendarStore);
    shell.setCalendar(&calendar, &calendarConsent);
    // The icon font joins the application's fonts before the window makes its first text:
    // adding it later drops every font loaded by then and lays each text out again.
    static_cast<void>(Icons::instance());
    // Both end before the services above, and before the last events run (below).
    auto engine = std::make_unique<QQmlApplicationEngine>();
    // The interface's QML modules are at qrc:/VELQ/… (their URIs as paths).
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(&shell)}});
    const QUrl mainUrl(QStringLiteral("qrc:/VELQ/Main.qml"));
    QObject::connect(
        engine.get(), &QQmlApplicationEngine::objectCreated, &app,
        [mainUrl](QObject *object, const QUrl &url) {
            if (!object && url == mainUrl) {
                qCCritical(lcApp, "VELQApp.start failed to load the main window");
                QCoreApplication::exit(1);
            }
        },
        Qt::QueuedConnection);
    engine->load(mainUrl);
    // The floating panel of the running interview, made once the main window is there; it
    // goes before the engine that makes its content.
    auto overlay = std::make_unique<OverlayWindowController>(coordinator, *engine, shell.liveSession());
    shell.setOverlay(overlay.get());

    const int code = QGuiApplication::exec();
    // The windows close while events can still run: a wait that one of their items cancels
    // ends on the event loop, and would otherwise stay suspended, its frame never freed.
    shell.setOverlay(nullptr);
    overlay.reset();
    engine.reset();
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    incomingUrls.setHandler({}); // the service goes before the queue
    CommunicationServices::install(nullptr);
    qCInfo(lcApp, "VELQApp.exit code=%d", code);
    CVExtraction::abandonReadsAtExit(code);
    return code;
}
