// SPDX-License-Identifier: MIT
#include "ShellFixture.h"
#include "ShellScreenDriver.h"
#include "KitLook.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

using ShellTest::ShellFixture;

namespace {

// Loads the real main window from its QML with the fixture's shell and checks its menus, its
// remembered geometry and its settings window from outside, by object names, properties and key or
// mouse events. This helper finds an object at any depth below the given root and gives null when
// there is none, so callers check the result, or expect null where something must not exist yet.
// The shell belongs to the fixture and outlasts each window, which is how one test can open the
// window several times in a row. Each test ends by requiring that QML gave no warnings.
QObject *child(QObject *root, const char *name)
{
    return root->findChild<QObject *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(ShellFixture, MainWindowOpensAtItsDefaultSizeWithItsMenus)
{
    // Each language gets a window of its own, loaded after the language is set and destroyed at
    // the end of the round, so no menu made in one round is left for the next.
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ru")}) {
        ShellTest::InterfaceLanguage scope(language);
        TestSupport::QmlSmoke smoke;
        // A failed load gives null; the collected QML warnings are then printed, as they say why.
        QObject *root = smoke.load(QUrl(QStringLiteral("qrc:/VELQ/Main.qml")), {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}});
        ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));

        QQuickWindow *window = smoke.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->title(), QStringLiteral("VELQ"));
        EXPECT_EQ(window->size(), QSize(1100, 750));
        EXPECT_EQ(window->minimumSize(), QSize(900, 600));

        // The menu bar: File with Settings… (not yet there) and Quit; the Interview menu.
        QObject *interview = child(root, "interviewMenu");
        ASSERT_NE(interview, nullptr);
        EXPECT_EQ(interview->property("title").toString(),
                  language == QLatin1String("ru") ? QString::fromUtf8("Собеседование") : QStringLiteral("Interview"));
        const struct
        {
            const char *name;
            const char *shortcut;
            bool enabled;
        } actions[] = {{"settingsAction", "Ctrl+,", true},
                       {"quitAction", "Ctrl+Q", true},
                       {"toggleOverlayAction", "Ctrl+Shift+O", false},
                       {"toggleOverlaySizeAction", "Ctrl+Alt+O", false}};
        // The title is merely required not to be empty, as it differs by language, while shortcuts
        // and enabled states are the same in both. The two overlay actions are disabled here
        // because no interview overlay exists.
        for (const auto &a : actions) {
            QObject *action = child(root, a.name);
            ASSERT_NE(action, nullptr) << a.name;
            EXPECT_EQ(action->property("shortcut").toString(), QString::fromLatin1(a.shortcut)) << a.name;
            EXPECT_EQ(action->property("enabled").toBool(), a.enabled) << a.name;
            EXPECT_FALSE(action->property("text").toString().isEmpty()) << a.name;
        }
        // The overlay's shortcut before there is an overlay: nothing happens, nothing complains.
        ShellTest::ScreenDriver screen(smoke);
        // The action is disabled, so the key must do nothing. A complaint from QML would show up
        // in the warnings checked at the end of the round.
        screen.key(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);

        // The Interview menu opened from the menu bar; its menu is made then.
        QObject *file = child(root, "fileMenu");
        ASSERT_NE(file, nullptr);
        // Null before the first opening shows that the menu is built on demand; the same name must
        // be found once it has been clicked.
        EXPECT_EQ(child(root, "interviewMenuPopup"), nullptr);
        auto *interviewEntry = qobject_cast<QQuickItem *>(interview);
        ASSERT_NE(interviewEntry, nullptr);
        // The entry's centre in scene coordinates, which are also the window's coordinates that
        // the mouse click takes.
        const QPointF centre = interviewEntry->mapToScene(QPointF(interviewEntry->width() / 2, interviewEntry->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        screen.settle();
        EXPECT_TRUE(interview->property("menuOpen").toBool());
        QObject *popup = child(root, "interviewMenuPopup");
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->property("visible").toBool());
        // Each item shows its key at its right edge.
        for (const auto &[item, key] : {std::pair{"toggleOverlayActionKey", "Ctrl+Shift+O"},
                                        std::pair{"toggleOverlaySizeActionKey", "Ctrl+Alt+O"}}) {
            // Searched below the popup and not below the root, so the key text is proved to be in
            // this menu.
            auto *shown = qobject_cast<QQuickItem *>(child(popup, item));
            ASSERT_NE(shown, nullptr) << item;
            EXPECT_TRUE(shown->isVisible()) << item;
            EXPECT_EQ(shown->property("text").toString(), QString::fromLatin1(key)) << item;
        }
        screen.shoot(QStringLiteral("main-window-interview-menu"), language);
        // Drawn in the app's look, not with the plain menus' square dark outline.
        EXPECT_TRUE(TestSupport::drawnWithoutDarkOutline(window, TestSupport::backgroundOf(popup)));
        screen.key(Qt::Key_Escape);
        EXPECT_FALSE(interview->property("menuOpen").toBool());

        // By the keyboard: Alt and the File menu's letter, then Right to the Interview menu;
        // Escape closes it.
        const QString fileTitle = file->property("title").toString();
        // The letter is the one after the ampersand: in "&File" the ampersand is at 0, so the
        // letter is at 1. Without an ampersand the search gives -1 and the sum 0, which the next
        // check turns down.
        const qsizetype letter = fileTitle.indexOf(QLatin1Char('&')) + 1;
        ASSERT_GT(letter, 0) << qPrintable(fileTitle);
        const QChar key = fileTitle.at(letter).toUpper();
        // The letter comes from the translated title and may be Cyrillic, so the event is built
        // from a key code and a text rather than from a plain char. Qt's codes for Latin letters
        // are those of the capitals: F gives the code of F and the text f.
        QTest::sendKeyEvent(QTest::Press, window, Qt::Key(key.unicode()), QString(key.toLower()), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, window, Qt::Key(key.unicode()), QString(key.toLower()), Qt::AltModifier);
        screen.settle();
        EXPECT_TRUE(file->property("menuOpen").toBool()) << qPrintable(fileTitle);
        QObject *filePopup = child(root, "fileMenuPopup");
        ASSERT_NE(filePopup, nullptr);
        // Checked for null first, because the next line reads a property through the pointer.
        ASSERT_NE(child(filePopup, "quitActionKey"), nullptr);
        EXPECT_EQ(child(filePopup, "quitActionKey")->property("text").toString(), QStringLiteral("Ctrl+Q"));
        screen.shoot(QStringLiteral("main-window-file-menu"), language);
        // Screen readers hear the item's title without the "&" that marks its letter.
        auto *quitItem = qobject_cast<QQuickItem *>(child(root, "quitActionItem"));
        ASSERT_NE(quitItem, nullptr);
        // Asks for what a screen reader would be given for the item, which can differ from the
        // text drawn.
        QAccessibleInterface *quitAccessible = QAccessible::queryAccessibleInterface(quitItem);
        ASSERT_NE(quitAccessible, nullptr);
        EXPECT_EQ(quitAccessible->text(QAccessible::Name),
                  language == QLatin1String("ru") ? QString::fromUtf8("Выйти из VELQ") : QStringLiteral("Quit"));
        // It shows its whole title, without the "&".
        auto *quitTitle = quitItem->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(quitTitle, nullptr);
        // The drawn title must equal the accessible name just checked, so one expected string per
        // language covers both.
        EXPECT_EQ(quitTitle->property("text").toString(), quitAccessible->text(QAccessible::Name));
        // A shortened title keeps its full string in the text property, so cut-off letters have to
        // be checked for separately.
        EXPECT_FALSE(quitTitle->property("truncated").toBool());
        EXPECT_TRUE(TestSupport::drawnWithoutDarkOutline(window, TestSupport::backgroundOf(filePopup)));
        // With a menu open, Right moves on to the neighbouring one: File must close as Interview
        // opens.
        screen.key(Qt::Key_Right);
        EXPECT_FALSE(file->property("menuOpen").toBool());
        EXPECT_TRUE(interview->property("menuOpen").toBool());
        screen.key(Qt::Key_Escape);
        EXPECT_FALSE(interview->property("menuOpen").toBool());
        // Inside the loop, since each round has its own smoke object with its own warnings.
        EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    }
}

// Three launches in a row with the same shell: the first moves and resizes the window, the second
// must find it there and then makes it too small, the third must come up no smaller than the
// minimum.
TEST_F(ShellFixture, TheWindowOpensWhereAndAsLargeAsItWasLeft)
{
    const QUrl main(QStringLiteral("qrc:/VELQ/Main.qml"));
    // Differs from the default of 1100 by 750 in both directions and stays above the minimum of
    // 900 by 600, so neither the default nor the limit could pass for the remembered size.
    const QRect moved(QPoint(60, 40), QSize(1000, 680));
    {
        TestSupport::QmlSmoke smoke;
        ASSERT_NE(smoke.load(main, {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}}), nullptr)
            << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
        QQuickWindow *window = smoke.window();
        EXPECT_EQ(window->size(), QSize(1100, 750)) << "the first launch opens at the default size";
        window->setGeometry(moved);
        // The platform may apply a new geometry later, so the window is closed only after it has
        // really taken the place and size.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return window->geometry() == moved; }));
        window->close();
    }
    // The next launch: same place and size; one smaller than the window's minimum grows to it.
    {
        TestSupport::QmlSmoke smoke;
        ASSERT_NE(smoke.load(main, {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}}), nullptr);
        QQuickWindow *window = smoke.window();
        // Compares the position as well as the size.
        EXPECT_EQ(window->geometry(), moved);
        window->resize(800, 500);
        // Platforms differ in whether a resize made by the program is held to the minimum size, so
        // either width is accepted. The last launch must be at least 900 wide in both cases.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return window->width() == 900 || window->width() == 800; }));
        window->close();
    }
    TestSupport::QmlSmoke smoke;
    ASSERT_NE(smoke.load(main, {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}}), nullptr);
    EXPECT_GE(smoke.window()->width(), 900);
    EXPECT_GE(smoke.window()->height(), 600);
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

// Follows the settings window and its view model through one life and the start of the next:
// opened once, asked for again while open, closed, then opened afresh.
TEST_F(ShellFixture, SettingsOpensWithItsShortcutOnceAndStartsAfreshAfterClosing)
{
    // Fixed to English because the window's title is compared with an English word.
    ShellTest::InterfaceLanguage scope(QStringLiteral("en"));
    TestSupport::QmlSmoke smoke;
    QObject *root = smoke.load(QUrl(QStringLiteral("qrc:/VELQ/Main.qml")), {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}});
    ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    ShellTest::ScreenDriver screen(smoke);
    screen.settle();
    // Looks the window up anew at each call, since it comes and goes during the test. Null stands
    // for no loader or nothing loaded in it, so the waits below can use it before the window
    // exists and after it has gone.
    auto settingsWindow = [&]() -> QQuickWindow * {
        QObject *loader = child(root, "settingsWindowLoader");
        return loader ? qobject_cast<QQuickWindow *>(loader->property("item").value<QObject *>()) : nullptr;
    };
    ASSERT_EQ(settingsWindow(), nullptr) << "made only when first asked for";

    // Ctrl+, in the main window opens the one settings window, 480 × 580 and fixed.
    screen.key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settingsWindow() && settingsWindow()->isVisible(); }));
    QQuickWindow *opened = settingsWindow();
    EXPECT_EQ(opened->title(), QStringLiteral("Settings"));
    EXPECT_EQ(opened->size(), QSize(480, 580));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(opened->minimumSize(), opened->maximumSize());
    SettingsViewModel *first = shell->settings();
    ASSERT_NE(first, nullptr);
    // Picks a tab other than the one a fresh model starts on; otherwise the check after reopening
    // could not tell a new model from the old one.
    first->setCurrentTab(SettingsViewModel::Tab::Data);

    // "Settings…" again while it is open: the same window and model come forward.
    QObject *command = child(root, "settingsAction");
    ASSERT_NE(command, nullptr);
    // The spy is connected before the command is triggered, as it counts only the signals sent
    // from then on.
    QSignalSpy raised(shell.get(), &ShellViewModel::settingsRaiseRequested);
    QMetaObject::invokeMethod(command, "trigger");
    screen.settle();
    // Exactly one request to come forward, with the same window and model as before, shows that no
    // second window was made.
    EXPECT_EQ(raised.size(), 1);
    EXPECT_EQ(settingsWindow(), opened);
    EXPECT_EQ(shell->settings(), first);

    // Closed, the window and its model go; the next opening starts from the defaults.
    QPointer<SettingsViewModel> gone(first);
    opened->close();
    // The window and model may be destroyed after close() has returned, so the test waits until
    // both are gone before it opens the settings again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gone.isNull() && settingsWindow() == nullptr; }));
    QMetaObject::invokeMethod(command, "trigger");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settingsWindow() && settingsWindow()->isVisible(); }));
    ASSERT_NE(shell->settings(), nullptr);
    // Preferences instead of the Data tab chosen earlier shows that nothing of the closed model
    // was carried over.
    EXPECT_EQ(shell->settings()->currentTab(), SettingsViewModel::Tab::Preferences);
    settingsWindow()->close();
    // Waits for the second model to go as well, so the warnings checked next include those from
    // closing the window.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shell->settings() == nullptr; }));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}
