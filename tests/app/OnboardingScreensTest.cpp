// SPDX-License-Identifier: MIT
// A new user's whole onboarding through the real window, driven with keys and the mouse:
// the set-up wizard (with a save the store refuses), the recording consent and the tour,
// up to the workspace, and a restart that goes straight there. Every step is saved as PNG
// in English and Russian.
#include "ShellFixture.h"
#include "ShellScreenDriver.h"
#include "PrivateSoundServer.h"

#include "ConsentViewModel.h"
#include "FeatureTourViewModel.h"
#include "Motion.h"
#include "SetupWizardViewModel.h"
#include "audio/ScreenRecordingPermission.h"
#include "model/ConsentLog.h"
#include "model/Organization.h"
#include "model/User.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>

using Page = GateViewModel::Page;
using Status = SoundPermissionsViewModel::Status;
using ShellTest::InterfaceLanguage;
using ShellTest::ScreenDriver;

namespace {

const QUrl kMain(QStringLiteral("qrc:/VELQ/Main.qml"));

class OnboardingScreens : public ShellTest::ShellFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void typeText(ScreenDriver &screen, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
        screen.settle();
    }
    /// A drag of @p dx points across the middle of the window, as a mouse would make it.
    void drag(ScreenDriver &screen, int dx)
    {
        QQuickWindow *window = screen.window();
        const QPoint start(window->width() / 2, window->height() / 2);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(window, start + QPoint(dx * step / 8, 0));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(dx, 0));
        screen.settle();
    }
};

} // namespace

TEST_P(OnboardingScreens, ANewUserWalksFromTheWizardToTheWorkspace)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        if (qEnvironmentVariableIsSet("VELQ_NO_SKIPS"))
            FAIL() << "needs the test sound server that scripts/test starts";
        GTEST_SKIP() << "needs the test sound server that scripts/test starts";
    }
    const QString language = GetParam();
    const bool russian = language == QLatin1String("ru");
    InterfaceLanguage scope(language);
    // Steps and pages switch at once, so that every picture shows where they end.
    struct StillMotion
    {
        StillMotion() { Motion::instance().setReduceMotion(true); }
        ~StillMotion() { Motion::instance().setReduceMotion(false); }
    } still;
    ScreenRecordingPermission::resetForTesting();
    QTemporaryDir noPrograms;
    shell->setSoundSettingsSearchPaths({noPrograms.path()});

    auto smoke = std::make_unique<TestSupport::QmlSmoke>();
    ASSERT_NE(smoke->load(kMain, {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}}), nullptr)
        << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(*smoke);
    signIn();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("profileStep")); }))
        << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    SetupWizardViewModel &wizard = *shell->setupWizard();
    // The record's name is filled in and has the keyboard.
    EXPECT_EQ(wizard.fullName(), QStringLiteral("Ada Lovelace"));
    screen.shoot(QStringLiteral("onboarding-01-profile"), language);

    // Return moves to the company; Continue with nothing else shows what is missing.
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(screen.click(QStringLiteral("continueButton")));
    EXPECT_EQ(wizard.currentStep(), 1);
    EXPECT_FALSE(wizard.companyMessage().isEmpty());
    screen.shoot(QStringLiteral("onboarding-02-profile-missing-company"), language);

    ASSERT_TRUE(screen.click(QStringLiteral("companyField")));
    typeText(screen, QStringLiteral(" Analytical Engines"));
    EXPECT_EQ(wizard.companyName(), QStringLiteral(" Analytical Engines"));
    EXPECT_TRUE(wizard.companyMessage().isEmpty());
    screen.key(Qt::Key_Return);
    EXPECT_EQ(wizard.validationError(), russian ? QStringLiteral("Выберите роль") : QStringLiteral("Please select a role"));
    screen.shoot(QStringLiteral("onboarding-03-profile-no-role"), language);

    // "Other" opens the typed role and gives it the keyboard.
    ASSERT_TRUE(screen.click(QStringLiteral("role:Other")));
    ASSERT_TRUE(screen.shows(QStringLiteral("customRoleField")));
    typeText(screen, QStringLiteral("Talent Partner"));
    EXPECT_EQ(wizard.customRole(), QStringLiteral("Talent Partner"));
    screen.shoot(QStringLiteral("onboarding-04-profile-filled"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("continueButton")));
    ASSERT_EQ(wizard.currentStep(), 2);

    // Preferences: a second click clears a choice.
    ASSERT_TRUE(screen.click(QStringLiteral("frequency:Weekly")));
    ASSERT_TRUE(screen.click(QStringLiteral("frequency:Weekly")));
    ASSERT_TRUE(screen.click(QStringLiteral("frequency:2-3 times/week")));
    ASSERT_TRUE(screen.click(QStringLiteral("teamSize:Just me")));
    ASSERT_TRUE(screen.click(QStringLiteral("useCase:All types")));
    EXPECT_EQ(wizard.interviewFrequency(), QStringLiteral("2-3 times/week"));
    screen.shoot(QStringLiteral("onboarding-05-preferences"), language);
    screen.key(Qt::Key_Return);
    ASSERT_EQ(wizard.currentStep(), 3);

    // Permissions from the test's sound server, read again every two seconds.
    SoundPermissionsViewModel &permissions = *wizard.permissions();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return permissions.microphone() == Status::Granted && permissions.systemAudio() == Status::Granted; }));
    ASSERT_TRUE(screen.shows(QStringLiteral("allGrantedBanner")));
    const int reads = permissions.completedReads();
    time.advance(std::chrono::seconds(2));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return permissions.completedReads() >= reads + 2; }));
    ASSERT_TRUE(screen.click(QStringLiteral("openSoundSettingsButton")));
    ASSERT_TRUE(screen.shows(QStringLiteral("soundSettingsHint")));
    // Both rows read Granted: the hint says what is missing here, a settings program.
    EXPECT_TRUE(permissions.settingsHint().startsWith(russian ? QStringLiteral("Программа настроек звука не найдена.")
                                                              : QStringLiteral("No sound settings program was found.")))
        << qPrintable(permissions.settingsHint());
    screen.shoot(QStringLiteral("onboarding-06-permissions"), language);

    ASSERT_TRUE(screen.click(QStringLiteral("continueButton")));
    ASSERT_EQ(wizard.currentStep(), 4);
    EXPECT_FALSE(permissions.isPolling());
    screen.shoot(QStringLiteral("onboarding-07-summary"), language);
    // Each row of the summary is read out as its label and answer; the permission badges
    // say their state, which the picture tells by colour alone.
    const auto accessibleName = [&](const char *name) {
        QQuickItem *item = screen.item(QString::fromLatin1(name));
        QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->text(QAccessible::Name) : QStringLiteral("(not exposed)");
    };
    EXPECT_EQ(accessibleName("summaryName"), russian ? QStringLiteral("Имя: Ada Lovelace") : QStringLiteral("Name: Ada Lovelace"));
    EXPECT_EQ(accessibleName("summaryCompany"),
              russian ? QStringLiteral("Компания:  Analytical Engines") : QStringLiteral("Company:  Analytical Engines"));
    EXPECT_EQ(accessibleName("summaryRole"), russian ? QStringLiteral("Роль: Talent Partner") : QStringLiteral("Role: Talent Partner"));
    EXPECT_EQ(accessibleName("micBadge"), russian ? QStringLiteral("Мик: Выдано") : QStringLiteral("Mic: Granted"));
    EXPECT_EQ(accessibleName("systemAudioBadge"), russian ? QStringLiteral("Звук: Выдано") : QStringLiteral("System audio: Granted"));

    // A save the store refuses: the summary stays, with the reason under it.
    container->connection().exec("PRAGMA query_only = ON");
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !wizard.isSubmitting(); }));
    screen.settle();
    EXPECT_EQ(gate().page(), Page::SetupWizard);
    ASSERT_TRUE(screen.shows(QStringLiteral("summaryStep")));
    ASSERT_TRUE(screen.shows(QStringLiteral("wizardError")));
    // The store's reason in the interface's language; SQLite's own words stay in the log.
    EXPECT_EQ(screen.text(QStringLiteral("wizardErrorText")),
              russian ? QStringLiteral("Не удалось сохранить настройки: хранилище открыто только для чтения")
                      : QStringLiteral("Failed to save setup: attempt to write a readonly database"));
    screen.shoot(QStringLiteral("onboarding-08-summary-save-failed"), language);
    container->connection().exec("PRAGMA query_only = OFF");
    ASSERT_TRUE(screen.click(QStringLiteral("completeSetupButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("consentView")); }));
    EXPECT_EQ(auth->currentUser()->role(), QStringLiteral("Talent Partner"));
    EXPECT_EQ(auth->currentUser()->organizations().value(0)->name(), QStringLiteral("Analytical Engines"));
    screen.shoot(QStringLiteral("onboarding-09-consent"), language);

    // Consent: the button waits for the tick; the script is copied as shown.
    ConsentViewModel &consent = *shell->consent();
    screen.key(Qt::Key_Return);
    EXPECT_FALSE(consent.isSubmitting());
    ASSERT_TRUE(screen.click(QStringLiteral("copyScriptButton")));
    EXPECT_TRUE(consent.copied());
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        EXPECT_EQ(clipboard->text(), screen.text(QStringLiteral("consentScript")));
    }
    screen.key(Qt::Key_Space); // the checkbox has the keyboard
    EXPECT_TRUE(consent.acknowledged());
    screen.shoot(QStringLiteral("onboarding-10-consent-acknowledged"), language);
    time.advance(std::chrono::milliseconds(2500));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !consent.copied(); }));
    // Refused by the store: the reason shows under the box, and the screen stays.
    container->connection().exec("PRAGMA query_only = ON");
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !consent.isSubmitting(); }));
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("consentError")));
    EXPECT_EQ(screen.text(QStringLiteral("consentErrorText")),
              russian ? QStringLiteral("Не удалось сохранить согласие: хранилище открыто только для чтения")
                      : QStringLiteral("Failed to save consent: attempt to write a readonly database"));
    EXPECT_EQ(gate().page(), Page::Consent);
    screen.shoot(QStringLiteral("onboarding-10b-consent-save-failed"), language);
    container->connection().exec("PRAGMA query_only = OFF");

    // A double click stores one acknowledgement.
    ASSERT_TRUE(screen.click(QStringLiteral("continueToAppButton")));
    (void)screen.click(QStringLiteral("continueToAppButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("featureTour")); }));
    EXPECT_EQ(auth->currentUser()->consentLogs().size(), 1);

    // The tour: Next, a drag to the left and one to the right, the arrow keys.
    FeatureTourViewModel &tour = *shell->featureTour();
    screen.shoot(QStringLiteral("onboarding-11-tour-page-1"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("nextButton")));
    EXPECT_EQ(tour.currentPage(), 1);
    drag(screen, -160);
    EXPECT_EQ(tour.currentPage(), 2);
    screen.shoot(QStringLiteral("onboarding-12-tour-last-page"), language);
    EXPECT_FALSE(screen.shows(QStringLiteral("skipButton")));
    drag(screen, 160);
    EXPECT_EQ(tour.currentPage(), 1);
    screen.key(Qt::Key_Right);
    EXPECT_EQ(tour.currentPage(), 2);
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("dashboardView")); }));
    EXPECT_EQ(gate().page(), Page::Dashboard);
    screen.shoot(QStringLiteral("onboarding-13-workspace"), language);

    QStringList warnings = ShellTest::screenWarnings(*smoke);
    // The refused save is logged on purpose.
    warnings.removeIf([](const QString &line) {
        return line.startsWith(QStringLiteral("SetupWizardView.completeSetup save failed: "))
            || line.startsWith(QStringLiteral("ConsentView.submitConsent save failed: "));
    });
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));

    // A restart goes straight to the workspace: everything was stored.
    smoke.reset();
    shell.reset();
    coordinator.reset();
    auth.reset();
    container.reset();
    ModelContainer::Options options;
    options.clock = &time;
    options.sleeper = &time;
    container = ModelContainer::open(storePath(), options);
    auth = std::make_unique<AuthService>(time, time, service);
    InterviewCoordinator::Settings settings;
    settings.clock = &time;
    settings.sleeper = &time;
    coordinator = std::make_unique<ShellTest::ShellCoordinator>(settings);
    shell = std::make_unique<ShellViewModel>(*auth, *coordinator, context(), &links, time, translation,
                                                jobDescriptions);
    signIn();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::Dashboard; }));
}

INSTANTIATE_TEST_SUITE_P(Languages, OnboardingScreens, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

TEST_P(OnboardingScreens, PermissionsStepWithoutAMonitorAndWithoutAServer)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    const QByteArray savedServer = qgetenv("PULSE_SERVER");
    TestSupport::PrivateSoundServer inputsOnly({QStringLiteral("module-null-source source_name=mic")});
    ASSERT_TRUE(inputsOnly.start());
    ASSERT_TRUE(inputsOnly.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}));
    QTemporaryDir nowhere;
    const QByteArray noServer = "unix:" + nowhere.filePath(QStringLiteral("none.sock")).toUtf8();
    const QString page = dir.filePath(QStringLiteral("PermissionsPage.qml"));
    QFile out(page);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("import QtQuick\nimport VELQ.Kit\nimport VELQ.Onboarding\nRectangle { width: 640; height: 560; color: Theme.windowBackground;"
              " required property SoundPermissionsViewModel model;"
              " PermissionsStep { x: 40; y: 30; width: 560; model: parent.model } }\n");
    out.close();

    for (const auto &[name, server] : {std::pair{"no-monitor", inputsOnly.address().toUtf8()}, std::pair{"no-server", noServer}}) {
        SCOPED_TRACE(name);
        qputenv("PULSE_SERVER", server);
        ScreenRecordingPermission::resetForTesting();
        SoundPermissionsViewModel::Settings settings;
        settings.sleeper = &time;
        SoundPermissionsViewModel model(settings);
        TestSupport::QmlSmoke smoke;
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        ASSERT_NE(smoke.load(QUrl::fromLocalFile(page), {{QStringLiteral("model"), QVariant::fromValue(&model)}}), nullptr)
            << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
        ScreenDriver screen(smoke);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return model.completedReads() >= 2; }));
        // Asking for system audio checks again and ends in what the server offers.
        QQuickItem *row = screen.item(QStringLiteral("systemAudioRow"));
        ASSERT_NE(row, nullptr);
        QQuickItem *grant = row->findChild<QQuickItem *>(QStringLiteral("grantButton"));
        ASSERT_NE(grant, nullptr);
        const QPointF centre = grant->mapToScene(QPointF(grant->width() / 2, grant->height() / 2));
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return model.systemAudio() == Status::Denied; }));
        screen.settle();
        EXPECT_TRUE(screen.shows(QStringLiteral("grantButton")));
        EXPECT_TRUE(screen.shows(QStringLiteral("permissionDetail")));
        EXPECT_FALSE(screen.shows(QStringLiteral("allGrantedBanner")));
        screen.shoot(QStringLiteral("onboarding-06b-permissions-") + QString::fromLatin1(name), language);
        EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    }
    qputenv("PULSE_SERVER", savedServer);
}
