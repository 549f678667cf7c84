// SPDX-License-Identifier: MIT
// The workspace's palette, sheets, delete confirmation and failed-start alert in the main
// window, offscreen: driven with real keys and clicks, saved as PNG in English and Russian,
// with no QML warning.
#include "DashboardFixture.h"
#include "ShellScreenDriver.h"
#include "KitLook.h"

#include "AnimationClock.h"
#include "CommandPalette.h"
#include "DashboardSheets.h"
#include "DeleteConfirmations.h"
#include "ScheduledStart.h"
#include "audio/ScreenRecordingPermission.h"
#include "model/ConsentLog.h"

#include <QFile>

using namespace DashboardTest;
using Destination = DashboardViewModel::Destination;
using Sheet = DashboardSheets::Sheet;

namespace {

// Drives one real main window through a single long scenario, once per interface language. SetUp
// fixes the data the scenario counts on: two roles, one folder and four interviews, so adding a
// record here changes expected numbers further down, such as the palette's row count. The sections
// share the window, the selection and the open sheets, so each has to close what it opened before
// the next sends keys.
class DashboardDialogsScreen : public DashboardClockFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        DashboardClockFixture::SetUp();
        role = posting(QStringLiteral("Senior Backend Engineer"), home, ada, 10);
        posting(QStringLiteral("Product Designer"), home, ada, 20)->setDepartment(std::nullopt);
        candidate(QStringLiteral("Grace Hopper"), role);
        loops = folder(QStringLiteral("Onsite loops"), home, ada, 1);
        // Only the interview made at i == 0 goes into the folder. It is the one that could be lost
        // when the folder is deleted, which is why the scenario counts four interviews again after
        // that step.
        for (int i = 0; i < 4; ++i)
            interview(QStringLiteral("Interview %1").arg(i + 1), home, ada, 60 * (i + 1), i == 0 ? loops : nullptr);
        ada->setSetupCompleted(true);
        // Setup, the recording acknowledgment and onboarding are all recorded as done before the
        // window is shown. The test asserts right after showing it that a dashboard exists.
        context().insert(new ConsentLog(ConsentLog::Fields{ada, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment),
                                                           true, time.now()}));
        ada->setOnboardingCompleted(true);
    }
    /// Types @p text into whatever has the keyboard focus.
    void type(ShellTest::ScreenDriver &screen, const QString &text)
    {
        // QChar::toLatin1() gives 0 for a character outside Latin-1, so the text has to be Latin.
        // The same English queries are typed in the Russian run too, where they match through the
        // commands' keywords or through the seeded titles.
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
        screen.settle();
    }
    /// A left click at @p point of the window (a place beside any sheet).
    static void clickAt(ShellTest::ScreenDriver &screen, QPoint point)
    {
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, point);
        screen.settle();
    }

    JobPosting *role = nullptr;
    // Still read after the folder has been deleted, to ask it isDeleted().
    InterviewFolder *loops = nullptr;
};

TEST_P(DashboardDialogsScreen, PaletteSheetsConfirmationAndAlertByKeyboardAndMouse)
{
    const QString language = GetParam();
    // Set before the window is built and kept to the end of the test. Locals are destroyed in
    // reverse order, so the language outlasts both the driver and the window's engine.
    ShellTest::InterfaceLanguage scope(language);
    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    screen.settle();

    // Every screen and sheet the workspace routes to is a file of the interface.
    using Screen = DashboardViewModel::DetailScreen;
    for (Screen s : {Screen::HomeScreen, Screen::ReviewScreen, Screen::CandidatesScreen, Screen::InterviewsScreen,
                     Screen::PipelineScreen, Screen::PastInterviewScreen, Screen::LiveInterviewScreen,
                     Screen::AnalyzingScreen}) {
        // The URL's path starts with a slash, and a colon put in front turns it into a resource
        // name that QFile can look up: a path "/a/B.qml" becomes ":/a/B.qml". A screen whose file
        // was not built into the resources fails here with its number.
        EXPECT_TRUE(QFile::exists(QUrl(DashboardViewModel::screenUrl(s)).path().prepend(QLatin1Char(':')))) << int(s);
    }
    for (Sheet s : {Sheet::NewJobPosting, Sheet::NewFolder, Sheet::RenameFolder, Sheet::NewOrganization,
                    Sheet::EditOrganization, Sheet::ExportInterview, Sheet::AddCandidate}) {
        EXPECT_TRUE(QFile::exists(QUrl(DashboardSheets::sheetUrl(s)).path().prepend(QLatin1Char(':')))) << int(s);
    }

    // Ctrl+K: the palette with the search field focused; typing narrows, Escape closes.
    screen.key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("paletteSearchField")); }));
    screen.settle();
    // Nine fixed commands plus the two seeded roles.
    EXPECT_EQ(d->palette()->rowCount(), 11);
    screen.shoot(QStringLiteral("dashboard-command-palette"), language);
    type(screen, QStringLiteral("pipe"));
    EXPECT_EQ(d->palette()->query(), QStringLiteral("pipe"));
    // The query matches the command that creates a role and the two roles themselves, 1 + 2 = 3.
    // Typing has put the highlight back on row 0, so one press of Down lands on row 1.
    EXPECT_EQ(d->palette()->rowCount(), 3);
    screen.key(Qt::Key_Down);
    EXPECT_EQ(d->palette()->highlightedRow(), 1);
    screen.shoot(QStringLiteral("dashboard-command-palette-filtered"), language);
    // The field still holds the earlier text, so the query is now "pipezzz", which matches no
    // command.
    type(screen, QStringLiteral("zzz"));
    EXPECT_TRUE(screen.shows(QStringLiteral("paletteEmpty")));
    screen.shoot(QStringLiteral("dashboard-command-palette-no-match"), language);
    screen.key(Qt::Key_Escape);
    // The popup may stay on screen for a while after Escape, so its disappearance is waited for.
    // The view model's own flag is checked separately, since the two could disagree.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("paletteSearchField")); }));
    EXPECT_FALSE(d->showCommandPalette());

    // A click on a row runs it: the role opens, with the way back.
    d->pickDestination(Destination::Review);
    screen.key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("paletteSearchField")); }));
    type(screen, QStringLiteral("backend"));
    ASSERT_TRUE(screen.click(QStringLiteral("paletteRow0")));
    // A command runs on a later turn of the event loop, after the palette has closed, so the new
    // selection is awaited rather than read straight after the click. Review was selected
    // beforehand to give canGoBack() something to go back to.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return d->selectionKind() == Destination::JobPosting; }));
    EXPECT_FALSE(d->showCommandPalette());
    EXPECT_TRUE(d->canGoBack());

    // Return runs the first row: the new-folder sheet opens once the palette has gone.
    screen.key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("paletteSearchField")); }));
    type(screen, QStringLiteral("folder"));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("folderTitle")); }));
    EXPECT_FALSE(screen.shows(QStringLiteral("paletteSearchField")));
    EXPECT_EQ(d->sheets()->sheet(), Sheet::NewFolder);
    type(screen, QStringLiteral("Phone screens"));
    screen.shoot(QStringLiteral("dashboard-new-folder-sheet"), language);

    // A click inside the sheet keeps it; a click beside it closes it and creates nothing.
    ASSERT_TRUE(screen.click(QStringLiteral("folderTitle")));
    EXPECT_TRUE(screen.shows(QStringLiteral("folderTitle")));
    EXPECT_EQ(d->sheets()->sheet(), Sheet::NewFolder);
    // Eight pixels in from the bottom left corner, a point that lies outside the sheet at this
    // window size. A layout that puts the sheet or a control there would break this and the later
    // clicks at the same point.
    clickAt(screen, QPoint(8, screen.window()->height() - 8));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("folderTitle")); }));
    EXPECT_EQ(d->sheets()->sheet(), Sheet::NoSheet);
    // sheet() names the sheet on show, while isAsked() tells whether a given sheet is still
    // requested. Both are checked because a request left behind would bring the sheet back.
    EXPECT_FALSE(d->sheets()->isAsked(Sheet::NewFolder));
    // Still just the seeded folder: "Phone screens" was typed but not saved.
    EXPECT_EQ(d->lists().folders().size(), 1);
    EXPECT_EQ(d->selectionKind(), Destination::JobPosting) << "closing a sheet leaves the selection";

    // The new-interview sheet closes on a click beside it as well (on no control: the click
    // also reaches what lies under it).
    screen.key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("sheetTitle")); }));
    clickAt(screen, QPoint(8, screen.window()->height() - 8));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("sheetTitle")); }));
    EXPECT_FALSE(d->showNewInterview());

    // The palette's "Create Organization": the organization sheet, closed by a click beside
    // it without making anything.
    const int organizations = int(ada->organizations().size());
    screen.key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("paletteSearchField")); }));
    type(screen, QStringLiteral("workspace"));
    // Return runs the highlighted row, which is the first one after typing, so the command wanted
    // must be there. value(0) gives an empty string when nothing matches, which fails the
    // assertion instead of reading past the end.
    ASSERT_EQ(d->palette()->shownIds().value(0), QStringLiteral("new-org"));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("organizationNameField")); }));
    type(screen, QStringLiteral("Globex"));
    screen.shoot(QStringLiteral("dashboard-new-organization-sheet"), language);
    // The sheet and its answers in the app's look, not the plain controls' square outline.
    EXPECT_TRUE(TestSupport::drawnWithoutDarkOutline(screen.window(), TestSupport::backgroundOf(screen.openPopup(QStringLiteral("dashboardSheetPopup")))));
    for (const char *button : {"organizationEditorCancel", "organizationEditorSave"})
        EXPECT_TRUE(TestSupport::isCapsule(screen.item(QString::fromLatin1(button))));
    clickAt(screen, QPoint(8, screen.window()->height() - 8));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("organizationNameField")); }));
    EXPECT_FALSE(d->sheets()->isAsked(Sheet::NewOrganization));
    EXPECT_EQ(int(ada->organizations().size()), organizations);

    // The export sheet of an interview, closed by Escape without writing anything.
    d->sheets()->open(Sheet::ExportInterview, d->lists().interviews().first()->persistentModelID().toString());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("exportTitle")); }));
    screen.settle();
    screen.shoot(QStringLiteral("dashboard-export-sheet"), language);
    EXPECT_TRUE(TestSupport::drawnWithoutDarkOutline(screen.window(), TestSupport::backgroundOf(screen.openPopup(QStringLiteral("dashboardSheetPopup")))));
    for (const char *button : {"exportCancel", "exportConfirm"})
        EXPECT_TRUE(TestSupport::isCapsule(screen.item(QString::fromLatin1(button))));
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("exportTitle")); }));
    EXPECT_EQ(d->sheets()->sheet(), Sheet::NoSheet);

    // The folder's delete confirmation: Return (on Cancel, which has the focus), Escape and
    // a click beside it keep the folder; "Delete" removes only it.
    DeleteConfirmations *confirmations = d->confirmations();
    for (const char *way : {"return", "escape", "click beside"}) {
        SCOPED_TRACE(way);
        confirmations->askToDeleteFolder(loops->persistentModelID().toString());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("confirmDeleteButton")); }));
        // Return acts on the button that has the focus. Without this wait the key could arrive
        // before Cancel has taken the focus, and the pass would then prove nothing about the
        // default answer.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.item(QStringLiteral("cancelDeleteButton"))->hasActiveFocus(); }));
        EXPECT_EQ(screen.text(QStringLiteral("deleteMessage")), confirmations->message());
        // The conversion makes this a comparison of text; comparing the two char pointers directly
        // would compare addresses. The picture and the look of the buttons are checked on this
        // first pass alone, as the dialog is the same in the other two.
        if (QByteArray(way) == "return") {
            screen.shoot(QStringLiteral("dashboard-delete-folder-confirmation"), language);
            EXPECT_TRUE(TestSupport::drawnWithoutDarkOutline(screen.window(), TestSupport::backgroundOf(screen.openPopup(QStringLiteral("deleteConfirmation")))));
            for (const char *button : {"confirmDeleteButton", "cancelDeleteButton"})
                EXPECT_TRUE(TestSupport::isCapsule(screen.item(QString::fromLatin1(button))));
            screen.key(Qt::Key_Return);
        } else if (QByteArray(way) == "escape") {
            screen.key(Qt::Key_Escape);
        } else {
            clickAt(screen, QPoint(8, 8));
        }
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("confirmDeleteButton")); }));
        EXPECT_FALSE(loops->isDeleted());
        // The request itself must be gone, not just the dialog, or the next pass would find an old
        // confirmation still pending.
        EXPECT_EQ(confirmations->pending(), DeleteConfirmations::Pending::Nothing);
    }
    confirmations->askToDeleteFolder(loops->persistentModelID().toString());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("confirmDeleteButton")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("confirmDeleteButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("confirmDeleteButton")); }));
    EXPECT_TRUE(loops->isDeleted());
    EXPECT_EQ(d->lists().interviews().size(), 4) << "the folder's interview stays";

    // The interview's confirmation, cancelled with the mouse.
    Interview *first = d->lists().interviews().first();
    // Asks with the record itself, where the folder was named by its identifier string. Both ways
    // lead to the same dialog.
    confirmations->askToDelete(first);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("cancelDeleteButton")); }));
    screen.shoot(QStringLiteral("dashboard-delete-interview-confirmation"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("cancelDeleteButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("cancelDeleteButton")); }));
    EXPECT_FALSE(first->isDeleted());

    // A failed scheduled start: its text, its recovery buttons, OK by keyboard.
    ScheduledStart *start = d->scheduledStart();
    // Sets the error text directly, so the alert appears without a real start or a real permission
    // request. The recovery buttons are chosen from the words of this text, so it has to be
    // recognised in both languages.
    start->setError(ScreenRecordingPermission::accessRequiredMessage());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("scheduledStartOkButton")); }));
    EXPECT_EQ(screen.text(QStringLiteral("scheduledStartMessage")), ScreenRecordingPermission::accessRequiredMessage());
    EXPECT_TRUE(screen.shows(QStringLiteral("scheduledStartPrivacyButton")));
    EXPECT_TRUE(screen.shows(QStringLiteral("scheduledStartRelaunchButton")));
    EXPECT_FALSE(screen.shows(QStringLiteral("scheduledStartMicrophoneButton")));
    screen.shoot(QStringLiteral("dashboard-scheduled-start-alert"), language);
    EXPECT_TRUE(TestSupport::drawnWithoutDarkOutline(screen.window(), TestSupport::backgroundOf(screen.openPopup(QStringLiteral("scheduledStartAlert")))));
    for (const char *button : {"scheduledStartOkButton", "scheduledStartPrivacyButton", "scheduledStartRelaunchButton"})
        EXPECT_TRUE(TestSupport::isCapsule(screen.item(QString::fromLatin1(button))));
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("scheduledStartOkButton")); }));
    EXPECT_FALSE(start->alertVisible());

    // Read last, so that warnings raised while any of the popups above opened or closed are
    // included. They are joined into one message to show them all on failure.
    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// The parameter doubles as the test name's suffix, giving ".../en" and ".../ru". GoogleTest
// accepts only letters, digits and underscores there, so a code such as "pt-BR" would need
// converting first.
INSTANTIATE_TEST_SUITE_P(Languages, DashboardDialogsScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace
