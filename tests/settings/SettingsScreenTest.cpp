// SPDX-License-Identifier: MIT
// The settings window itself, offscreen, driven with the mouse and keys: every tab, the
// language's restart alert and the second delete confirmation, saved as PNG in English and
// Russian.
#include "SettingsFixture.h"
#include "app/ShellScreenDriver.h"

#include "AccountSettingsTabModel.h"
#include "FindItem.h"
#include "AudioSettingsTabModel.h"
#include "DataSettingsTabModel.h"
#include "Motion.h"
#include "ShownWhole.h"
#include "Utilities/InterfaceLanguage.h"
#include "Utilities/UserDefaults.h"
#include "CalendarConsentRequest.h"
#include "audio/ScreenRecordingPermission.h"
#include "integrations/CalendarAccess.h"
#include "model/SqliteConnection.h"
#include "model/SqliteStatement.h"

#include <QAccessible>
#include <QScopeGuard>

using ShellTest::ScreenDriver;
using SettingsTest::SettingsFixture;

namespace {

// Each test here loads this one QML document with the fixture's model as its viewModel property.
// It then finds controls by object name, sends mouse and key events, and checks both what the
// window shows and what the model holds.
const QUrl kWindow(QStringLiteral("qrc:/VELQ/Settings/SettingsWindow.qml"));

/// The desktop's calendar as far as the Audio tab needs it: a service that answers.
struct QuietCalendar final : CalendarStore
{
    // The three answers are returned without awaiting anything, so no request from the Audio tab
    // stays pending: an empty save result, nothing cancelled, no occurrences.
    QCoro::Task<CalendarSaveResult> saveEvent(CalendarEventDraft) override { co_return CalendarSaveResult{}; }
    QCoro::Task<bool> cancelEvent(QString) override { co_return false; }
    QCoro::Task<QList<CalendarOccurrence>> occurrences(QDateTime, QDateTime) override { co_return QList<CalendarOccurrence>{}; }
};

// The parameter is a language code. GoogleTest builds a new fixture object for each test and
// language, so every run gets its own seeded store and its own keyring service name.
class SettingsScreen : public SettingsFixture, public ::testing::WithParamInterface<QString>
{
};

} // namespace

// One walk through the window in which later steps build on earlier ones. Signing out comes last
// because the account rows and the two cancelled deletions need Ada's session.
TEST_P(SettingsScreen, EveryTabInTheWindow)
{
    const QString language = GetParam();
    const bool russian = language == QLatin1String("ru");
    // Declared before the window, so on an early return from a failed assertion the window is
    // destroyed first and the language changes back only afterwards.
    SettingsTest::ScreenLanguage scope(language);
    ScreenRecordingPermission::resetForTesting();
    signInAsAda();
    ada->setInterviewFrequency(QStringLiteral("2-3 times/week"));
    ada->setTeamSize(QStringLiteral("Just me"));
    // An empty directory as the only search path keeps the result from depending on which programs
    // the machine has installed.
    QTemporaryDir noPrograms;
    QuietCalendar store;
    CalendarAccess calendarAccess(store);
    CalendarConsentRequest consent;
    calendarAccess.setPrompt(&consent);
    calendarAccess.setConsent(CalendarConsent::NotAsked);
    // makeModel passes on whatever this member holds at the time of the call, so it must be set
    // first. It points to a local and is cleared again at the end of the test.
    calendar = &calendarAccess;
    SettingsViewModel::Settings settings;
    // The same request object is the prompt of calendarAccess and part of the window's settings.
    // That is how a question raised by the one can be shown and answered in the other.
    settings.calendarConsent = &consent;
    settings.searchPaths = {noPrograms.path()};
    QList<QUrl> openedPages;
    // Links are recorded here instead of opening a browser. The function keeps a reference to the
    // local list, so the model must be gone before the list is.
    settings.openUrl = [&openedPages](const QUrl &url) { openedPages.append(url); };
    SettingsViewModel &settingsModel = makeModel(settings);

    // Held by pointer so that the window can be destroyed by hand at the end, before the model it
    // was given.
    auto smoke = std::make_unique<TestSupport::QmlSmoke>();
    ASSERT_NE(smoke->load(kWindow, {{QStringLiteral("viewModel"), QVariant::fromValue(&settingsModel)}}), nullptr)
        << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(*smoke);
    EXPECT_EQ(screen.window()->width(), 480);
    EXPECT_EQ(screen.window()->height(), 580);
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_EQ(screen.window()->minimumSize(), screen.window()->maximumSize());
    ASSERT_TRUE(screen.shows(QStringLiteral("preferencesPage")));
    ASSERT_TRUE(screen.shows(QStringLiteral("frequencyPicker")));
    screen.shoot(QStringLiteral("settings-preferences"), language);

    // The other language from the picker, by keys: the alert asks for the restart.
    ASSERT_TRUE(screen.click(QStringLiteral("languagePickerBox")));
    // The picker lists English above Russian. In the English run Down moves from English to
    // Russian; in the Russian run Up moves from Russian to English. One step reaches the other
    // language either way.
    screen.key(russian ? Qt::Key_Up : Qt::Key_Down);
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settingsModel.showRestartAlert(); }));
    EXPECT_EQ(settingsModel.language(), russian ? QStringLiteral("en") : QStringLiteral("ru"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("restartNowButton")); }));
    // The window's texts follow at once: back to the test's language before the picture.
    UserDefaults::open()->setValue(QLatin1String(Constants::kAppLanguageKey), language);
    // The value is stored before the signal goes out, so that whoever reads the code again on this
    // signal finds the test's language.
    Q_EMIT InterfaceLanguage::instance().codeChanged();
    screen.shoot(QStringLiteral("settings-restart-alert"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("restartLaterButton")));
    EXPECT_FALSE(settingsModel.showRestartAlert());
    // makeModel's default relaunch function counts its calls, so zero shows that "Later" closed
    // the alert without asking for a restart.
    EXPECT_EQ(relaunches, 0);

    ASSERT_TRUE(screen.click(QStringLiteral("audioTab")));
    ASSERT_TRUE(screen.shows(QStringLiteral("audioPage")));
    AudioSettingsTabModel &audio = *settingsModel.audio();
    // The tab's first refresh finishes some time after the page appears. Waiting for it keeps its
    // results from arriving in the middle of the clicks below.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return audio.completedRefreshes() > 0; }));
    ASSERT_TRUE(screen.click(QStringLiteral("microphoneAudioMode")));
    EXPECT_EQ(audio.audioMode(), QStringLiteral("microphone"));
    ASSERT_TRUE(screen.click(QStringLiteral("openCalendarSettingsButton")));
    ASSERT_TRUE(screen.shows(QStringLiteral("settingsHint")));
    // The hint under the last button is scrolled into view whole.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        // Settling inside the condition lets the scrolling advance between two polls; the position
        // is measured again each time.
        screen.settle();
        return TestSupport::shownWhole(screen.item(QStringLiteral("settingsHint")));
    })) << TestSupport::shownWhole(screen.item(QStringLiteral("settingsHint"))).message();
    screen.shoot(QStringLiteral("settings-audio"), language);

    // "Request Calendar Access" asks the app's own question in this window; Allow grants it.
    ASSERT_TRUE(screen.click(QStringLiteral("requestCalendarButton")));
    // The request can be pending before its dialog has been created, and the click on Allow needs
    // both.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return consent.asking() && screen.made(QStringLiteral("calendarConsentDialog")); }));
    screen.settle();
    screen.shoot(QStringLiteral("settings-audio-calendar-question"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("calendarConsentAllow")));
    // Waits for the end of the request as well as for the grant, so the row and the button are
    // read in their final state.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return audio.calendarGranted() && !audio.isRequestingCalendarPermission(); }));
    // The expected words are written out for each language instead of being looked up, so a
    // missing translation fails the test.
    EXPECT_EQ(screen.text(QStringLiteral("calendarRowValue")), russian ? QStringLiteral("Выдано") : QStringLiteral("Granted"));
    EXPECT_TRUE(screen.shows(QStringLiteral("stopUsingCalendarButton")));

    ASSERT_TRUE(screen.click(QStringLiteral("dataTab")));
    DataSettingsTabModel &data = *settingsModel.data();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return data.statsLoaded(); }));
    EXPECT_EQ(screen.text(QStringLiteral("interviewsRowValue")), QStringLiteral("5"));
    screen.shoot(QStringLiteral("settings-data"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("clearAllButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("confirmButton")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("confirmButton")));
    // Both questions use the same button name. The model's state and the button's new label
    // together prove that the first answer led to the second question and not straight to the
    // deletion.
    EXPECT_EQ(data.confirmation(), DataSettingsTabModel::Confirmation::ClearAllFinal);
    EXPECT_EQ(screen.text(QStringLiteral("confirmButton")),
              russian ? QStringLiteral("Удалить все данные") : QStringLiteral("Delete All Data"));
    screen.shoot(QStringLiteral("settings-data-confirm"), language);
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return data.confirmation() == DataSettingsTabModel::Confirmation::None; }));
    // Escape at the second question must cancel the whole request, so the count is still the five
    // read before it.
    EXPECT_EQ(data.interviewCount(), 5);

    ASSERT_TRUE(screen.click(QStringLiteral("accountTab")));
    ASSERT_TRUE(screen.shows(QStringLiteral("accountPage")));
    EXPECT_EQ(screen.text(QStringLiteral("nameRowValue")), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(screen.text(QStringLiteral("roleRowValue")), QStringLiteral("Head of Talent"));
    screen.shoot(QStringLiteral("settings-account"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("termsLink")));
    // Asserted, not just expected, because first() on the next line needs a non-empty list.
    ASSERT_EQ(openedPages.size(), 1);
    EXPECT_EQ(openedPages.first().path(), QStringLiteral("/terms"));
    // "Delete Account" asks twice; Escape leaves everything as it was.
    AccountSettingsTabModel &account = *settingsModel.account();
    ASSERT_TRUE(screen.click(QStringLiteral("deleteAccountButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("accountConfirmButton")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("accountConfirmButton")));
    EXPECT_EQ(account.confirmation(), AccountSettingsTabModel::Confirmation::DeleteAccountFinal);
    EXPECT_EQ(screen.text(QStringLiteral("accountConfirmButton")),
              russian ? QStringLiteral("Удалить всё и выйти") : QStringLiteral("Delete Everything & Sign Out"));
    screen.shoot(QStringLiteral("settings-account-confirm"), language);
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return account.confirmation() == AccountSettingsTabModel::Confirmation::None; }));
    // Compares pointers: the session still holds the very record that the fixture seeded, not a
    // reloaded copy.
    EXPECT_EQ(auth->currentUser(), ada);
    // "Sign Out", asked and answered: the rows go, the window stays.
    ASSERT_TRUE(screen.click(QStringLiteral("signOutButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("accountConfirmButton")); }));
    // Signing out is asked only once, so a single press of the button that the deletion needed
    // twice ends the session.
    ASSERT_TRUE(screen.click(QStringLiteral("accountConfirmButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return auth->currentUser() == nullptr; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("profileSection")); }));
    screen.shoot(QStringLiteral("settings-account-signed-out"), language);

    EXPECT_TRUE(smoke->warnings().isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    // The order matters. The window goes before the model it is bound to, and the model before the
    // calendar, consent and page list, which are locals of this test. Left to TearDown, the model
    // would outlive them.
    smoke.reset();
    model.reset();
    calendar = nullptr;
    // Allow left the consent granted, so it is put back to the value the test began with, once
    // there is no model left to follow the change.
    calendarAccess.setConsent(CalendarConsent::NotAsked);
}

// While another connection holds the store's write lock, "Delete Account" and "Clear All Data"
// are refused with the reason beside their buttons, in the interface's language, and nothing
// is deleted; a backup whose save panel is answered after the sign-out says so beside its own
// button.
TEST_P(SettingsScreen, FailuresShowBesideTheirButtons)
{
    const QString language = GetParam();
    const bool russian = language == QLatin1String("ru");
    SettingsTest::ScreenLanguage scope(language);
    signInAsAda();
    // Writes out anything the sign-in left unsaved while the store is still free, so that the
    // write refused later is the deletion's.
    context().save();
    SettingsViewModel &settingsModel = makeModel();
    auto smoke = std::make_unique<TestSupport::QmlSmoke>();
    ASSERT_NE(smoke->load(kWindow, {{QStringLiteral("viewModel"), QVariant::fromValue(&settingsModel)}}), nullptr)
        << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(*smoke);
    // The English text is SQLite's own message for a busy database; the Russian one is the
    // interface's wording for the same refusal.
    const QString reason = russian ? QStringLiteral("хранилище занято другой программой") : QStringLiteral("database is locked");
    // An item scrolled out of sight still counts as visible, so its edges are compared with the
    // window's. In a window 580 high, an item from 570 to 590 fails. A missing item gives false,
    // which lets callers poll.
    const auto inView = [&](const char *name) {
        QQuickItem *item = screen.item(QLatin1String(name));
        if (!item || !item->isVisible())
            return false;
        const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return shown.top() >= 0 && shown.bottom() <= screen.window()->height();
    };
    // The lock has to come from a second connection to the same file, since a connection is not
    // blocked by its own transaction.
    SqliteConnection other(storePath());

    // The button pressed and both questions answered while the store is locked: the error shows.
    const auto refusedWhileLocked = [&](const char *button, const char *confirm, const char *error) {
        // BEGIN IMMEDIATE takes the write lock at once, without writing anything. Other
        // connections can still read, but their writes are refused.
        SqliteStatement(other, QStringLiteral("BEGIN IMMEDIATE")).step();
        ASSERT_TRUE(screen.click(QLatin1String(button)));
        for (int answer = 0; answer < 2; ++answer) {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QLatin1String(confirm)); }));
            ASSERT_TRUE(screen.click(QLatin1String(confirm)));
        }
        ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QLatin1String(error)); }));
        // Released only after the error has appeared; any earlier and the deletion could go
        // through. Nothing was written, so the rollback just gives up the lock, and the helper can
        // be called again.
        SqliteStatement(other, QStringLiteral("ROLLBACK")).step();
    };

    ASSERT_TRUE(screen.click(QStringLiteral("accountTab")));
    refusedWhileLocked("deleteAccountButton", "accountConfirmButton", "accountError");
    EXPECT_FALSE(settingsModel.account()->isDeletingAccount());
    EXPECT_TRUE(screen.text(QStringLiteral("accountError")).contains(reason)) << qPrintable(screen.text(QStringLiteral("accountError")));
    EXPECT_TRUE(inView("accountError"));
    EXPECT_EQ(auth->currentUser(), ada);
    EXPECT_TRUE(screen.item(QStringLiteral("deleteAccountButton"))->isEnabled()) << "the deletion can be tried again";
    screen.shoot(QStringLiteral("settings-account-delete-failed"), language);

    ASSERT_TRUE(screen.click(QStringLiteral("dataTab")));
    DataSettingsTabModel &data = *settingsModel.data();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return data.statsLoaded(); }));
    refusedWhileLocked("clearAllButton", "confirmButton", "dataError");
    EXPECT_FALSE(data.isCleaning());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return inView("dataError");
    }));
    EXPECT_TRUE(screen.text(QStringLiteral("dataError")).contains(reason)) << qPrintable(screen.text(QStringLiteral("dataError")));
    EXPECT_EQ(screen.text(QStringLiteral("interviewsRowValue")), QStringLiteral("5"));
    screen.shoot(QStringLiteral("settings-data-delete-failed"), language);

    // The save panel, answered with its Save button once the user has signed out meanwhile.
    ASSERT_TRUE(screen.click(QStringLiteral("exportAllButton")));
    // The panel is looked up as a plain QObject and its visible property read by name, so the test
    // does not depend on the dialog's type.
    QObject *panel = screen.window()->findChild<QObject *>(QStringLiteral("backupSavePanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return panel->property("visible").toBool(); }));
    // The sign-out is awaited to its end while the panel is still open, so the Save click below is
    // certain to find no user.
    TestSupport::awaitTask(auth->signOut());
    screen.settle();
    QQuickItem *save = TestSupport::findButton(screen.window()->contentItem(),
                                               russian ? QStringLiteral("Сохранить") : QStringLiteral("Save"));
    ASSERT_NE(save, nullptr);
    // The button was found by its label, not by an object name, so the click is sent to the window
    // directly. Its centre is mapped to scene coordinates: for a button 80 by 32, the local point
    // (40, 16).
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                      save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return !data.isExporting() && inView("exportError");
    }));
    // The message from the refused "Clear All Data" is gone by now, and the export's failure has
    // not taken its place there.
    EXPECT_FALSE(screen.shows(QStringLiteral("dataError")));
    EXPECT_EQ(screen.text(QStringLiteral("exportError")),
              russian ? QStringLiteral("Резервная копия не сделана: вы вышли из аккаунта до того, как выбрали, куда её "
                                       "сохранить. Войдите и повторите экспорт. Файл не сохранён.")
                      : QStringLiteral("The backup was not made: you signed out before choosing where to save it. Sign in "
                                       "and export again. No file was saved."));
    screen.shoot(QStringLiteral("settings-data-export-signed-out"), language);

    EXPECT_TRUE(smoke->warnings().isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    smoke.reset();
    model.reset();
}

// With accessibility on, as under a screen reader, the window's tabs read as tabs, the one
// shown checked, and still switch the page.
TEST_F(SettingsFixture, TabsReadAsTabsOnceAccessibilityIsOn)
{
    signInAsAda();
    SettingsViewModel &settingsModel = makeModel();
    auto smoke = std::make_unique<TestSupport::QmlSmoke>();
    ASSERT_NE(smoke->load(kWindow, {{QStringLiteral("viewModel"), QVariant::fromValue(&settingsModel)}}), nullptr)
        << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    ScreenDriver screen(*smoke);
    ASSERT_TRUE(screen.shows(QStringLiteral("preferencesPage")));
    // Switched on only after the window is up, as when a screen reader starts later. The setting
    // is process-wide, so the guard below turns it off even when an assertion ends the test early.
    QAccessible::setActive(true);
    const auto off = qScopeGuard([] { QAccessible::setActive(false); });

    const auto tab = [&](const char *name) {
        QQuickItem *item = screen.item(QLatin1String(name));
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    };
    const char *const tabs[] = {"accountTab", "preferencesTab", "audioTab", "dataTab"};
    for (const char *name : tabs) {
        QAccessibleInterface *a = tab(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->role(), QAccessible::PageTab) << name;
        // The string_view makes this a comparison of text; two const char pointers would be
        // compared by address.
        EXPECT_EQ(a->state().checked, std::string_view(name) == "preferencesTab") << name;
    }
    // A click switches the page and the checked tab, twice over: the window says which.
    for (const char *name : {"dataTab", "accountTab"}) {
        // After each click all four tabs are checked: with dataTab clicked, it alone may read as
        // checked. Ending on accountTab gives the page and the model's tab expected below.
        ASSERT_TRUE(screen.click(QLatin1String(name)));
        for (const char *other : tabs)
            EXPECT_EQ(tab(other)->state().checked, std::string_view(other) == name) << name << " then " << other;
    }
    EXPECT_EQ(settingsModel.currentTab(), SettingsViewModel::Tab::Account);
    EXPECT_TRUE(screen.shows(QStringLiteral("accountPage")));

    EXPECT_TRUE(smoke->warnings().isEmpty()) << qPrintable(smoke->warnings().join(QLatin1Char('\n')));
    smoke.reset();
    model.reset();
}

// Each TEST_P above runs once per language, with the code as the last part of its name, such as
// EveryTabInTheWindow/en. GoogleTest allows only letters, digits and underscores there, so a code
// like "pt-BR" would need converting first.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });
