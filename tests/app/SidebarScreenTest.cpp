// SPDX-License-Identifier: MIT
// The sidebar's sections in the main window, offscreen: menus opened with the right mouse
// button and the Menu key, their actions chosen with the mouse, folders opened, the recent
// list paged, the organization picker's menus and editor, the workspace's sheets closed by a
// click beside them, a deletion refused by Return on the focused Cancel and then confirmed,
// and the live interview's disabled items; each open menu saved as PNG in English and Russian, with no
// QML warning.
#include "DashboardFixture.h"
#include "ShellScreenDriver.h"
#include "KitLook.h"

#include "AnimationClock.h"
#include "SidebarActions.h"
#include "model/ConsentLog.h"

#include <QQmlIncubationController>

// This file's own names, apart from those of the other tests compiled with it.
namespace SidebarScreenTestFile {

using namespace DashboardTest;

namespace {

/// Makes nothing in the background until told to: what the engine makes asynchronously
/// stays unmade meanwhile.
class HeldIncubation : public QQmlIncubationController
{
public:
    /// Makes all that waits, at once.
    void finish()
    {
        while (incubatingObjectCount() > 0)
            incubateFor(1000);
    }
};

class SidebarScreen : public DashboardClockFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        DashboardClockFixture::SetUp();
        ada->setSetupCompleted(true);
        context().insert(new ConsentLog(ConsentLog::Fields{ada, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment),
                                                           true, time.now()}));
        ada->setOnboardingCompleted(true);
    }
    /// Two roles, two folders, a dozen interviews outside folders, two archived, one in
    /// progress, running unless @p live is false.
    void seed(bool live = true)
    {
        home->setName(QStringLiteral("Contoso Hiring"));
        home->setSortOrder(0);
        other->setSortOrder(1);
        role = posting(QStringLiteral("Senior Backend Engineer"), home, ada, 10);
        closed = posting(QStringLiteral("Data Analyst"), home, ada, 30);
        closed->setIsActive(false);
        candidate(QStringLiteral("Grace Hopper"), role);
        loops = folder(QStringLiteral("Onsite loops"), home, ada, 1);
        phone = folder(QStringLiteral("Phone screens"), home, ada, 2);
        phone->setIconName(QStringLiteral("star.fill"));
        phone->setColorHue(0.08);
        for (int i = 0; i < 3; ++i)
            interview(QStringLiteral("Loop round %1").arg(i + 1), home, ada, 200 + i, loops);
        for (int i = 0; i < 12; ++i)
            interview(QStringLiteral("Screen %1").arg(i + 1), home, ada, 60 * (i + 1));
        interview(QStringLiteral("Archived chat"), home, ada, 900, nullptr, true);
        interview(QStringLiteral("Archived loop"), home, ada, 950, loops, true);
        running = interview(QStringLiteral("System design with Grace"), home, ada, 0);
        running->setStatus(InterviewStatus::InProgress);
        running->setJobPosting(role);
        if (live)
            startLive(running);
    }
    /// Scrolls the sidebar so that @p name is in the middle of it.
    static void reveal(ShellTest::ScreenDriver &screen, const QString &name)
    {
        QQuickItem *sidebar = screen.item(QStringLiteral("dashboardSidebar"));
        QQuickItem *i = screen.item(name);
        ASSERT_TRUE(sidebar && i) << qPrintable(name);
        auto *content = sidebar->property("contentItem").value<QQuickItem *>();
        const double y = i->mapToItem(content, QPointF(0, 0)).y();
        const double last = std::max(0.0, sidebar->property("contentHeight").toDouble() - sidebar->height());
        sidebar->setProperty("contentY", std::clamp(y - sidebar->height() / 2, 0.0, last));
        screen.settle();
    }
    void rightClick(ShellTest::ScreenDriver &screen, const QString &name)
    {
        if (name != QLatin1String("organizationPicker"))
            reveal(screen, name);
        QQuickItem *i = screen.item(name);
        ASSERT_NE(i, nullptr) << qPrintable(name);
        const QPointF at = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        QTest::mouseClick(screen.window(), Qt::RightButton, Qt::NoModifier, at.toPoint());
        screen.settle();
    }
    static bool isEnabled(ShellTest::ScreenDriver &screen, const QString &name)
    {
        QQuickItem *i = screen.item(name);
        return i && i->isEnabled();
    }

    JobPosting *role = nullptr;
    JobPosting *closed = nullptr;
    InterviewFolder *loops = nullptr;
    InterviewFolder *phone = nullptr;
    Interview *running = nullptr;
};

TEST_P(SidebarScreen, MenusOpenByRightClickAndMenuKeyAndTheirActionsChangeTheStore)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    seed();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    SidebarActions *actions = d->sidebarActions();
    actions->setClock(&time);
    screen.settle();

    // The recent list: five rows and "Show more (8)"; one click shows five more.
    ASSERT_TRUE(screen.shows(QStringLiteral("showMoreRow")));
    reveal(screen, QStringLiteral("showMoreRow"));
    EXPECT_EQ(screen.text(QStringLiteral("showMoreCount")), QStringLiteral("(8)"));
    ASSERT_TRUE(screen.click(QStringLiteral("showMoreRow")));
    EXPECT_EQ(d->recentVisibleCount(), 10);
    EXPECT_EQ(screen.text(QStringLiteral("showMoreCount")), QStringLiteral("(3)"));

    // The live interview's menu: moving, archiving and deleting disabled, with the reason.
    rightClick(screen, QStringLiteral("recentRow0"));
    ASSERT_TRUE(screen.shows(QStringLiteral("menuArchive")));
    EXPECT_TRUE(screen.shows(QStringLiteral("interviewMenuNote")));
    EXPECT_FALSE(isEnabled(screen, QStringLiteral("menuArchive")));
    EXPECT_FALSE(isEnabled(screen, QStringLiteral("menuDeleteInterview")));
    EXPECT_FALSE(isEnabled(screen, QStringLiteral("menuMoveToFolder")));
    EXPECT_TRUE(isEnabled(screen, QStringLiteral("menuExport")));
    screen.shoot(QStringLiteral("sidebar-live-interview-menu"), language);
    screen.key(Qt::Key_Escape);
    EXPECT_FALSE(screen.shows(QStringLiteral("menuArchive")));

    // Another interview's menu, by the Menu key on the focused row; moved into a folder.
    QQuickItem *row = screen.item(QStringLiteral("recentRow1"));
    ASSERT_NE(row, nullptr);
    const QString movedId = row->property("persistentId").toString();
    row->forceActiveFocus();
    screen.key(Qt::Key_Menu);
    ASSERT_TRUE(screen.shows(QStringLiteral("menuMoveToFolder")));
    EXPECT_FALSE(screen.shows(QStringLiteral("interviewMenuNote")));
    ASSERT_TRUE(screen.click(QStringLiteral("menuMoveToFolder")));
    ASSERT_TRUE(screen.shows(QStringLiteral("menuFolder1")));
    screen.shoot(QStringLiteral("sidebar-move-to-folder-menu"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("menuFolder1")));
    screen.settle();
    auto *moved = static_cast<Interview *>(d->lists().findByText(d->lists().interviewModel(), movedId));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->folder(), phone);

    // Archived through its menu.
    rightClick(screen, QStringLiteral("recentRow1"));
    ASSERT_TRUE(screen.click(QStringLiteral("menuArchive")));
    screen.settle();
    EXPECT_EQ(d->sidebar()->archived()->count(), 3);

    // A folder opens with a click and shows its interview; its menu asks to delete it.
    reveal(screen, QStringLiteral("folderRow1"));
    ASSERT_TRUE(screen.click(QStringLiteral("folderRow1")));
    EXPECT_TRUE(screen.shows(QStringLiteral("folderInterviewRow2")));
    rightClick(screen, QStringLiteral("folderRow1"));
    ASSERT_TRUE(screen.shows(QStringLiteral("menuDeleteFolder")));
    screen.shoot(QStringLiteral("sidebar-folder-menu"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("menuDeleteFolder")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("confirmDeleteButton")); }));
    EXPECT_EQ(screen.text(QStringLiteral("deleteTitle")), d->confirmations()->title());
    // Cancel has the focus: Return keeps the folder, and the menu asks again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.item(QStringLiteral("cancelDeleteButton"))->hasActiveFocus(); }));
    screen.shoot(QStringLiteral("sidebar-delete-folder-confirmation"), language);
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("confirmDeleteButton")); }));
    EXPECT_FALSE(phone->isDeleted());
    rightClick(screen, QStringLiteral("folderRow1"));
    ASSERT_TRUE(screen.click(QStringLiteral("menuDeleteFolder")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("confirmDeleteButton")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("confirmDeleteButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("confirmDeleteButton")); }));
    EXPECT_TRUE(phone->isDeleted());
    EXPECT_FALSE(moved->isDeleted());
    EXPECT_EQ(moved->folder(), nullptr);

    // The live interview's folder cannot be deleted: the item is disabled.
    running->setFolder(loops);
    screen.settle();
    rightClick(screen, QStringLiteral("folderRow0"));
    ASSERT_TRUE(screen.shows(QStringLiteral("menuDeleteFolder")));
    EXPECT_FALSE(isEnabled(screen, QStringLiteral("menuDeleteFolder")));
    screen.key(Qt::Key_Escape);

    // Roles: the closed one reopened from its menu; the live interview's role not deletable.
    rightClick(screen, QStringLiteral("roleRow1"));
    ASSERT_TRUE(screen.shows(QStringLiteral("menuToggleRole")));
    EXPECT_TRUE(isEnabled(screen, QStringLiteral("menuDeleteRole")));
    screen.shoot(QStringLiteral("sidebar-role-menu"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("menuToggleRole")));
    EXPECT_TRUE(closed->isActive());
    rightClick(screen, QStringLiteral("roleRow0"));
    ASSERT_TRUE(screen.shows(QStringLiteral("menuDeleteRole")));
    EXPECT_FALSE(isEnabled(screen, QStringLiteral("menuDeleteRole")));
    screen.key(Qt::Key_Escape);

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// A workspace of many roles: the sidebar makes the rows it shows (and a few around), not one
// per role; Tab still walks through every role, each one brought into view as it is reached.
TEST_P(SidebarScreen, ManyRolesMakeOnlyTheRowsInViewAndTabReachesEveryOne)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    seed(false);
    constexpr int kRoles = 72; // the two of the seed and seventy more
    for (int i = 0; i < kRoles - 2; ++i)
        posting(QStringLiteral("Role %1").arg(i, 2, 10, QLatin1Char('0')), home, ada, 100 + i);

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    QQuickItem *sidebar = screen.item(QStringLiteral("dashboardSidebar"));
    ASSERT_NE(sidebar, nullptr);
    const auto rowsMade = [&] {
        int made = 0;
        QList<QQuickItem *> pending{sidebar};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeLast();
            made += item->objectName().startsWith(QLatin1String("roleRow"));
            pending += item->childItems();
        }
        return made;
    };
    ASSERT_TRUE(screen.shows(QStringLiteral("roleRow0")));
    EXPECT_FALSE(screen.shows(QStringLiteral("roleRow%1").arg(kRoles - 1)));
    EXPECT_LT(rowsMade(), kRoles / 2);

    screen.item(QStringLiteral("roleRow0"))->forceActiveFocus();
    for (int i = 1; i < kRoles; ++i) {
        screen.key(Qt::Key_Tab);
        QQuickItem *focused = screen.window()->activeFocusItem();
        ASSERT_NE(focused, nullptr) << i;
        ASSERT_EQ(focused->objectName(), QStringLiteral("roleRow%1").arg(i));
        const QRectF inSidebar = focused->mapRectToItem(sidebar, QRectF(0, 0, focused->width(), focused->height()));
        ASSERT_GE(inSidebar.top(), 0) << i;
        ASSERT_LE(inSidebar.bottom(), sidebar->height()) << i;
    }
    EXPECT_LT(rowsMade(), kRoles / 2);
    screen.shoot(QStringLiteral("sidebar-many-roles-last-focused"), language);
    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

// The workspace's first screen is made in the background, a part per frame. Here it is held
// unmade: the sidebar answers meanwhile, a screen picked there shows at once, and the first
// screen, let to finish afterwards, never comes over it.
TEST_P(SidebarScreen, AScreenPickedBeforeTheFirstScreenIsMadeShowsInItsPlace)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    seed(false);

    TestSupport::QmlSmoke smoke;
    HeldIncubation held;
    smoke.engine().setIncubationController(&held);
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    ASSERT_GT(held.incubatingObjectCount(), 0);
    EXPECT_FALSE(screen.shows(QStringLiteral("homeScreen")));
    EXPECT_TRUE(screen.shows(QStringLiteral("navCandidates")));

    ASSERT_TRUE(screen.click(QStringLiteral("navCandidates")));
    EXPECT_TRUE(screen.shows(QStringLiteral("allCandidatesView")));
    held.finish();
    screen.settle();
    EXPECT_EQ(held.incubatingObjectCount(), 0);
    EXPECT_FALSE(screen.shows(QStringLiteral("homeScreen")));
    EXPECT_TRUE(screen.shows(QStringLiteral("allCandidatesView")));
    // Its card faded in, for the picture.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        QQuickItem *card = screen.item(QStringLiteral("candidateCard0"));
        return card && card->opacity() == 1.0;
    }));
    screen.shoot(QStringLiteral("sidebar-candidates-picked-before-home-was-made"), language);

    // Home, picked again, is made at once.
    ASSERT_TRUE(screen.click(QStringLiteral("navHome")));
    EXPECT_TRUE(screen.shows(QStringLiteral("homeScreen")));
    EXPECT_FALSE(screen.shows(QStringLiteral("allCandidatesView")));
    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

TEST_P(SidebarScreen, TheOrganizationPickerSwitchesCreatesAndRefusesABlankName)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    seed(false);

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    screen.settle();
    EXPECT_EQ(screen.text(QStringLiteral("organizationName")), QStringLiteral("Contoso Hiring"));

    // A click opens the list; choosing Northwind switches the workspace.
    ASSERT_TRUE(screen.click(QStringLiteral("organizationPicker")));
    ASSERT_TRUE(screen.shows(QStringLiteral("organizationItem1")));
    EXPECT_TRUE(screen.shows(QStringLiteral("menuNewOrganization")));
    screen.shoot(QStringLiteral("sidebar-organization-menu"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("organizationItem1")));
    EXPECT_EQ(auth->activeOrganization(), other);
    EXPECT_EQ(screen.text(QStringLiteral("organizationName")), QStringLiteral("Northwind"));

    // "New Organization": typed and created with Return; it becomes active.
    ASSERT_TRUE(screen.click(QStringLiteral("organizationPicker")));
    ASSERT_TRUE(screen.click(QStringLiteral("menuNewOrganization")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("organizationNameField")); }));
    for (const char c : QByteArrayLiteral("Globex"))
        QTest::keyClick(screen.window(), c);
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("organizationNameField")); }));
    ASSERT_NE(auth->activeOrganization(), nullptr);
    EXPECT_EQ(auth->activeOrganization()->name(), QStringLiteral("Globex"));
    EXPECT_EQ(screen.text(QStringLiteral("organizationName")), QStringLiteral("Globex"));

    // The context menu by the Menu key: edit; a blank name cannot be saved, Return keeps the sheet.
    screen.item(QStringLiteral("organizationPicker"))->forceActiveFocus();
    screen.key(Qt::Key_Menu);
    ASSERT_TRUE(screen.shows(QStringLiteral("menuEditOrganization")));
    EXPECT_TRUE(isEnabled(screen, QStringLiteral("menuDeleteOrganization")));
    screen.shoot(QStringLiteral("sidebar-organization-context-menu"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("menuEditOrganization")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("organizationNameField")); }));
    screen.key(Qt::Key_A, Qt::ControlModifier);
    screen.key(Qt::Key_Space);
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(screen.shows(QStringLiteral("organizationNameField")));
    EXPECT_FALSE(screen.item(QStringLiteral("organizationEditorSave"))->isEnabled());
    EXPECT_EQ(auth->activeOrganization()->name(), QStringLiteral("Globex"));
    screen.shoot(QStringLiteral("sidebar-organization-blank-name"), language);
    // The organization sheet and its answers in the app's look.
    EXPECT_TRUE(TestSupport::drawnWithoutDarkOutline(screen.window(), TestSupport::backgroundOf(screen.openPopup(QStringLiteral("dashboardSheetPopup")))));
    for (const char *button : {"organizationEditorCancel", "organizationEditorSave"})
        EXPECT_TRUE(TestSupport::isCapsule(screen.item(QString::fromLatin1(button))));
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("organizationNameField")); }));

    // The editor, and the folder sheet of the folders' "+" button, close on a click beside
    // them, changing nothing.
    const QPoint beside(screen.window()->width() - 8, screen.window()->height() - 8);
    screen.item(QStringLiteral("organizationPicker"))->forceActiveFocus();
    screen.key(Qt::Key_Menu);
    ASSERT_TRUE(screen.click(QStringLiteral("menuEditOrganization")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("organizationNameField")); }));
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, beside);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("organizationNameField")); }));
    EXPECT_EQ(auth->activeOrganization()->name(), QStringLiteral("Globex"));
    const qsizetype folders = d->lists().folders().size();
    reveal(screen, QStringLiteral("newFolderButton"));
    ASSERT_TRUE(screen.click(QStringLiteral("newFolderButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("folderNameField")); }));
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, beside);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("folderNameField")); }));
    EXPECT_EQ(d->lists().folders().size(), folders);

    // Deleting it from the context menu, confirmed: the first remaining one takes its place.
    Organization *globex = auth->activeOrganization();
    rightClick(screen, QStringLiteral("organizationPicker"));
    ASSERT_TRUE(screen.click(QStringLiteral("menuDeleteOrganization")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("confirmDeleteButton")); }));
    screen.shoot(QStringLiteral("sidebar-delete-organization-confirmation"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("confirmDeleteButton")));
    EXPECT_TRUE(globex->isDeleted());
    EXPECT_EQ(auth->activeOrganization(), home);
    EXPECT_EQ(screen.text(QStringLiteral("organizationName")), QStringLiteral("Contoso Hiring"));

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, SidebarScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace

} // namespace SidebarScreenTestFile
