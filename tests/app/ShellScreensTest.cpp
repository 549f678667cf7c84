// SPDX-License-Identifier: MIT
// Every page of the main window in English and Russian, saved as PNG, with no QML warning and
// plain text only; the invite questions answered with the keyboard and the mouse.
#include "ShellFixture.h"
#include "ShellScreenDriver.h"
#include "InvitePrompt.h"

#include "model/ConsentLog.h"
#include "model/ModelContainer.h"
#include "model/Organization.h"
#include "model/User.h"

#include <QQmlComponent>
#include <QQuickItem>

using Page = GateViewModel::Page;
using ShellTest::InterfaceLanguage;
using ShellTest::ShellFixture;
using ShellTest::ScreenDriver;

namespace {

// The page showMainWindow() loads too. The tests here load it directly, since they have work to do
// between making the QmlSmoke and the load, such as listening to the engine.
const QUrl kMain(QStringLiteral("qrc:/VELQ/Main.qml"));
const QUrl kInvite(QStringLiteral("velqai://invite?org=Northwind%20Labs&icon=star.fill&hue=0.3&role=interviewer"
                                  "&inviter_name=Grace%20Hopper&inviter_email=grace@example.com"));

/// Records every page the window's page loader holds.
class PageWatch : public QObject
{
    Q_OBJECT
public:
    // Must run while the first page is still in the loader. The direct record() at the end takes
    // the page that was loaded before the connection existed; without it pages would begin with
    // the second one. The ASSERT leaves this method only, so a missing loader fails the test but
    // lets its body go on.
    void follow(QObject *loader)
    {
        m_loader = loader;
        ASSERT_NE(loader, nullptr);
        // Connected by signature strings because the loader is known here only as a QObject. That
        // is why the class needs Q_OBJECT, a real slot, and the moc include at the end of the
        // file.
        connect(loader, SIGNAL(itemChanged()), this, SLOT(record()));
        record();
    }
    QStringList pages;

public Q_SLOTS:
    // An itemChanged with no item in the loader adds nothing, so pages lists the object names in
    // load order. A page loaded twice appears twice.
    void record()
    {
        auto *item = m_loader ? m_loader->property("item").value<QObject *>() : nullptr;
        if (item)
            pages.append(item->objectName());
    }

private:
    QObject *m_loader = nullptr;
};

// The parameter is a language code. It picks the interface language through InterfaceLanguage and
// ends the name of each picture, so the two runs of a test don't overwrite each other's files.
class ShellScreens : public ShellTest::ShellFixture, public ::testing::WithParamInterface<QString>
{
protected:
    // Uses EXPECT because an ASSERT can't stand in a function that returns a value; callers assert
    // on the returned root instead. The window is bound to the fixture's shell, so the QmlSmoke
    // must end before TearDown() resets it, which a local in the test body does.
    QObject *loadMain(TestSupport::QmlSmoke &smoke)
    {
        QObject *root = smoke.load(kMain, {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}});
        EXPECT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
        return root;
    }
    /// Every text item of the window shows plain text, the texts of our own text types too.
    static void expectPlainText(QQuickWindow *window)
    {
        // 0 is Qt::PlainText. A Text item left at its default, Qt::AutoText, has 2 and fails here,
        // so a type has to ask for plain text. Two tests are needed to find the items: the class
        // name prefix also matches the text input and edit types, while inherits() finds types
        // declared in QML over Text, whose own class names are generated.
        for (QQuickItem *item : window->contentItem()->findChildren<QQuickItem *>()) {
            if (QByteArray(item->metaObject()->className()).startsWith("QQuickText") || item->inherits("QQuickText")) {
                EXPECT_EQ(item->property("textFormat").toInt(), 0) << qPrintable(item->property("text").toString());
            }
        }
    }
};

} // namespace

TEST_P(ShellScreens, EveryPageOfTheWindow)
{
    const QString language = GetParam();
    // Made before the window so that its texts are first read in this language, and destroyed
    // after it, when the picker goes back to English for the next test.
    InterfaceLanguage scope(language);
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(loadMain(smoke), nullptr);
    ScreenDriver screen(smoke);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::SignIn; }));
    screen.shoot(QStringLiteral("sign-in"), language);
    expectPlainText(screen.window());

    // Waiting for the browser, then a failure while waiting.
    BrowserSignIn::AttemptSettings settings;
    settings.clientID = QStringLiteral("client_SHOTS");
    auth->setAttemptSettings(settings);
    // Takes the place of the desktop browser for the sign-in service. While it accepts, a click
    // leads to the waiting block; turning accepts off before the reopen click gives the picture of
    // a browser that didn't open.
    ShellTest::RecordingOpener browser;
    auth->setUrlOpener(&browser);
    ASSERT_TRUE(screen.click(QStringLiteral("googleButton")));
    ASSERT_TRUE(screen.shows(QStringLiteral("waitingBlock")));
    screen.shoot(QStringLiteral("sign-in-waiting"), language);
    browser.accepts = false;
    ASSERT_TRUE(screen.click(QStringLiteral("reopenSignInButton")));
    screen.shoot(QStringLiteral("sign-in-waiting-browser-failed"), language);
    // Moves the virtual clock by the whole callback time-out, so the attempt ends without real
    // waiting. The sign-in task still has to unwind, hence the wait for isLoggingIn() to fall.
    time.advance(std::chrono::seconds(BrowserSignIn::kCallbackTimeoutSeconds));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !auth->isLoggingIn(); }));
    screen.shoot(QStringLiteral("sign-in-timed-out"), language);

    // An account the store does not take.
    container->connection().exec("PRAGMA query_only = ON");
    // With query_only on, SQLite refuses writes on this connection, so the account can't be saved.
    // The token itself is good, and signIn() still ends authenticated: the gate has to show the
    // failed account, not the sign-in page.
    signIn();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::AccountFailed; }));
    screen.shoot(QStringLiteral("account-failed"), language);
    // Writes must be allowed again before the retry, or the click would end on the same page
    // instead of the wizard.
    container->connection().exec("PRAGMA query_only = OFF");
    ASSERT_TRUE(screen.click(QStringLiteral("retryButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::SetupWizard; }));

    // The placeholders of the signed-in flow, one after the other as the record changes.
    User *user = auth->currentUser();
    ASSERT_NE(user, nullptr);
    screen.shoot(QStringLiteral("gate-setup-wizard"), language);
    user->setSetupCompleted(true);
    screen.shoot(QStringLiteral("gate-consent"), language);
    // The consent step is passed by a log record for this user, not by a flag on the user as the
    // steps before and after it are.
    context().insert(new ConsentLog(ConsentLog::Fields{user, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment), true, time.now()}));
    screen.shoot(QStringLiteral("gate-feature-tour"), language);
    user->setOnboardingCompleted(true);
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("dashboardView")));
    screen.shoot(QStringLiteral("gate-dashboard"), language);
    expectPlainText(screen.window());

    // An invite link while signed in: asked, never applied by itself. Return accepts.
    const qsizetype organizations = user->organizations().size();
    shell->openUrl(kInvite);
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("inviteConfirmation")));
    EXPECT_TRUE(screen.text(QStringLiteral("inviteText")).contains(QStringLiteral("Northwind Labs")));
    // The question is on screen and the membership count hasn't moved: the link alone joins
    // nothing. Only the Return key further down raises it by one.
    EXPECT_EQ(user->organizations().size(), organizations);
    screen.shoot(QStringLiteral("invite-confirmation"), language);
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !shell->invite()->isOffered(); }));
    EXPECT_EQ(user->organizations().size(), organizations + 1);
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("inviteStatusAlert")));
    // The same English start is expected in the Russian run, so this status is not translated. The
    // role name after it is left out of the check.
    EXPECT_TRUE(screen.text(QStringLiteral("inviteStatusText")).startsWith(QStringLiteral("Joined Northwind Labs as ")));
    screen.shoot(QStringLiteral("invite-joined"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("inviteStatusOkButton")));
    EXPECT_EQ(auth->inviteStatusMessage(), QString());
    EXPECT_FALSE(screen.shows(QStringLiteral("inviteStatusAlert")));

    // The time-out and the unsaved account above were provoked on purpose, so the filtered list is
    // checked here rather than smoke.warnings().
    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

TEST_P(ShellScreens, SplashAndLoadingViews)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    for (const auto &[file, name] : {std::pair{"SplashView", "splash"}, std::pair{"LoadingView", "account-loading"}}) {
        // A new engine for each view keeps the warnings of the first out of the check of the
        // second.
        TestSupport::QmlSmoke smoke;
        // The page is written to a local file, so the engine has to be told to look in the
        // resources for the VELQ modules it imports.
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        // %1 becomes the view's type and %2 its extra property, so the splash gives "SplashView {
        // anchors.fill: parent;  }". LoadingView gets a message in both languages, from which
        // Texts.pick() takes one. Both markers are filled by a single arg() call, so the inserted
        // text is not searched for markers again.
        const QString source = QStringLiteral("import QtQuick\nimport VELQ.Kit\nimport VELQ\nRectangle { width: 1100; height: 720; color: Theme.windowBackground;"
                                              " %1 { anchors.fill: parent; %2 } }\n")
                                   .arg(QString::fromLatin1(file),
                                        QString::fromLatin1(file) == QLatin1String("LoadingView")
                                            ? QStringLiteral("message: Texts.pick(\"Setting up your account...\", \"Настраиваем ваш аккаунт...\")")
                                            : QString());
        const QString path = dir.filePath(QString::fromLatin1(file) + QStringLiteral("Page.qml"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(source.toUtf8());
        // Closing flushes the text to disk; the engine reads the file by its path right after.
        out.close();
        ASSERT_NE(smoke.load(QUrl::fromLocalFile(path)), nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
        ScreenDriver screen(smoke);
        screen.shoot(QString::fromLatin1(name), language);
        EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    }
}

TEST_P(ShellScreens, DamageFoundInTheStoreIsToldOverTheWindowUntilRead)
{
    const QString language = GetParam();
    InterfaceLanguage scope(language);
    TestSupport::QmlSmoke smoke;
    // Comes before the report is emitted, since a signal sent earlier would not reach the shell.
    shell->watchStore(*container);
    ASSERT_NE(loadMain(smoke), nullptr);
    ScreenDriver screen(smoke);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate().page() == Page::SignIn; }));
    EXPECT_FALSE(screen.shows(QStringLiteral("storeDamageAlert")));
    // A question is made the first time it has something to ask, not with the window.
    EXPECT_FALSE(screen.made(QStringLiteral("storeDamageAlert")));
    EXPECT_FALSE(screen.made(QStringLiteral("inviteConfirmation")));

    // What the check of the pages reports a while after opening.
    StoreIntegrity found;
    found.state = StoreIntegrity::State::Damaged;
    found.problems = {QStringLiteral("*** in database main ***\nPage 212: btreeInitPage() returns error code 11")};
    // No file is made at this path. The notice only has to name it, which the check of the text
    // below relies on.
    found.copyPath = storePath() + QStringLiteral(".damaged-20261214T031500Z");
    // Emitting the container's own signal replaces the real check of the pages, so the store file
    // stays whole and the moment of the report is fixed.
    Q_EMIT container->integrityChecked(found);
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("storeDamageAlert")));
    EXPECT_TRUE(screen.text(QStringLiteral("storeDamageText")).contains(found.copyPath));
    screen.shoot(QStringLiteral("store-damaged"), language);
    expectPlainText(screen.window());

    screen.key(Qt::Key_Return);
    screen.settle();
    EXPECT_FALSE(screen.shows(QStringLiteral("storeDamageAlert")));
    EXPECT_TRUE(shell->storeNotice().isEmpty());
    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// The last argument names the runs, as in EveryPageOfTheWindow/ru. GoogleTest takes letters,
// digits and underscores there, so a code with a hyphen would need converting first.
INSTANTIATE_TEST_SUITE_P(Languages, ShellScreens, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

TEST_F(ShellFixture, InviteIsOfferedOnlyToASignedInUserAndDismissingLeavesTheWorkspace)
{
    InvitePrompt &prompt = *shell->invite();
    // Nothing is in the keyring, so the restore ends signed out. The link that follows is kept as
    // a pending invite, and signIn() below brings up its question without the link being opened
    // again.
    TestSupport::awaitTask(auth->restoreSession(&context()));
    shell->openUrl(kInvite);
    EXPECT_FALSE(prompt.isOffered());
    EXPECT_EQ(prompt.statusMessage(), QStringLiteral("Invite received for Northwind Labs. Sign in to join."));
    prompt.acknowledgeStatus();
    EXPECT_EQ(prompt.statusMessage(), QString());

    signIn();
    ASSERT_TRUE(prompt.isOffered());
    EXPECT_EQ(prompt.organizationName(), QStringLiteral("Northwind Labs"));
    EXPECT_EQ(prompt.inviterText(), QStringLiteral("Grace Hopper (grace@example.com)"));
    EXPECT_EQ(prompt.roleName(), QStringLiteral("Interviewer"));
    User *user = auth->currentUser();
    EXPECT_EQ(user->organizations().size(), 1);
    prompt.dismiss();
    EXPECT_FALSE(prompt.isOffered());
    // Dismissing drops the invite itself, not just the question. Accepting one meant for another
    // address, further down, closes the question too but leaves the invite pending.
    EXPECT_FALSE(auth->hasPendingInvite());
    EXPECT_EQ(user->organizations().size(), 1);

    // An invite for another address is answered once; it stays for that address.
    shell->openUrl(QUrl(QStringLiteral("velqai://invite?org=Elsewhere&invitee=someone@example.com")));
    ASSERT_TRUE(prompt.isOffered());
    prompt.accept();
    EXPECT_FALSE(prompt.isOffered());
    EXPECT_TRUE(auth->hasPendingInvite());
    EXPECT_TRUE(prompt.statusMessage().startsWith(QStringLiteral("Invite is for someone@example.com")));
    EXPECT_EQ(user->organizations().size(), 1);
}

TEST_F(ShellFixture, ColdStartWithASavedSessionShowsTheSplashThenTheGateAndNeverTheSignInScreen)
{
    saveSession();
    TestSupport::QmlSmoke smoke;
    // Declared after the smoke object, so it is destroyed first and its connection to the engine
    // goes with it.
    PageWatch watch;
    // The page the window holds from its creation on, and every page it loads after that.
    QObject::connect(&smoke.engine(), &QQmlApplicationEngine::objectCreated, &watch, [&](QObject *object, const QUrl &) {
        // The engine reports a failed load with a null object, which the cast lets through as
        // null. The connection is made before load(), because the splash may be gone once load()
        // has returned.
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            watch.follow(window->findChild<QObject *>(QStringLiteral("pageLoader")));
    });
    ASSERT_NE(smoke.load(kMain, {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}}), nullptr);
    // Before a page is recorded the index is -1, for which QList::value() gives an empty string,
    // so the wait simply goes on.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return watch.pages.value(watch.pages.size() - 1) == QLatin1String("setupWizard"); }));
    EXPECT_EQ(watch.pages.value(0), QStringLiteral("splashView")) << qPrintable(watch.pages.join(QStringLiteral(", ")));
    EXPECT_FALSE(watch.pages.contains(QStringLiteral("signInScreen"))) << qPrintable(watch.pages.join(QStringLiteral(", ")));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST_F(ShellFixture, AWindowOpenedOnTheWorkspaceMakesItOnce)
{
    signIn();
    User *user = auth->currentUser();
    user->setSetupCompleted(true);
    context().insert(new ConsentLog(ConsentLog::Fields{user, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment), true, time.now()}));
    user->setOnboardingCompleted(true);
    // The gate must already be at the workspace before the window exists; a window that walked
    // through earlier pages would not test the opening meant here.
    ASSERT_EQ(gate().page(), Page::Dashboard);

    TestSupport::QmlSmoke smoke;
    QObject *root = smoke.load(kMain, {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    auto *window = qobject_cast<QQuickWindow *>(root);
    ASSERT_NE(window, nullptr);
    // Only one workspace, so each of its shortcuts has one owner: a second one, even hidden
    // and on its way out, would leave Ctrl+1…4 ambiguous and doing nothing.
    EXPECT_EQ(window->findChildren<QQuickItem *>(QStringLiteral("dashboardView")).size(), 1);
    qsizetype homeShortcuts = 0;
    // Shortcuts are objects but not items, so the search goes over QObject children and picks them
    // by class name and key sequence.
    for (QObject *o : window->findChildren<QObject *>()) {
        if (o->inherits("QQuickShortcut") && o->property("sequence").toString() == QLatin1String("Ctrl+1"))
            ++homeShortcuts;
    }
    EXPECT_EQ(homeShortcuts, 1);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

#include "ShellScreensTest.moc"
