// SPDX-License-Identifier: MIT
// The ways into the add-candidate sheet: the workspace opens it without a role, or for the
// role a pipeline page asks for; the new-role sheet it asks for is shown over it without
// losing what it holds; in the main window, a role's page opens it for that role and a
// candidate added there shows on the page at once.
#include "DashboardFixture.h"
#include "ShellScreenDriver.h"

#include "AddCandidateSheet.h"
#include "DashboardSheets.h"
#include "NewJobPostingViewModel.h"
#include "WorkspaceNavigation.h"
#include "model/ConsentLog.h"

#include <QQuickItem>
#include <QTest>

namespace AddCandidateEntryTestFile {

using namespace DashboardTest;
using Sheet = DashboardSheets::Sheet;
using NavigationSheet = WorkspaceNavigation::Sheet;

QString idOf(const PersistentModel *record)
{
    return record->persistentModelID().toString();
}

using AddCandidateEntry = DashboardFixture;

TEST_F(AddCandidateEntry, TheWorkspaceOpensItWithoutARoleOrForTheRoleAskedFor)
{
    JobPosting *backend = posting(QStringLiteral("Backend Engineer"), home, ada);
    JobPosting *foreign = posting(QStringLiteral("Foreign"), other, ada);
    settle();
    WorkspaceNavigation &navigation = *dashboard().navigation();
    DashboardSheets &sheets = *dashboard().sheets();

    const struct
    {
        const char *what;
        QString id;
        JobPosting *role;
    } cases[] = {
        {"the home screen's quick action", {}, nullptr},
        {"a role's page", idOf(backend), backend},
        {"a role of another workspace", idOf(foreign), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        navigation.openSheet(NavigationSheet::AddCandidate, c.id);
        ASSERT_EQ(sheets.sheet(), Sheet::AddCandidate);
        auto *sheet = qobject_cast<AddCandidateSheet *>(sheets.sheetModel());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->preselectedPosting(), c.role);
        EXPECT_EQ(sheet->hasPreselectedRole(), c.role != nullptr);
        EXPECT_EQ(sheet->subtitle(), c.role ? c.role->title() : QStringLiteral("Drop a CV or search existing candidates"));
        sheets.close();
        EXPECT_EQ(sheets.sheet(), Sheet::NoSheet);
    }

    // Asked for again for another role while open: a fresh sheet for that role.
    navigation.openSheet(NavigationSheet::AddCandidate);
    navigation.openSheet(NavigationSheet::AddCandidate, idOf(backend));
    auto *sheet = qobject_cast<AddCandidateSheet *>(sheets.sheetModel());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preselectedPosting(), backend);

    // Saved: the sheet closes and the candidate is in the role.
    sheet->setCandidateName(QStringLiteral("Grace Hopper"));
    sheet->saveCandidate();
    EXPECT_EQ(sheets.sheet(), Sheet::NoSheet);
    ASSERT_EQ(backend->candidates().size(), 1);
    EXPECT_EQ(backend->candidates().first()->name(), QStringLiteral("Grace Hopper"));
}

TEST_F(AddCandidateEntry, ANewRoleAskedForFromTheSheetIsShownOverItAndTheSheetComesBackAsItWas)
{
    settle();
    WorkspaceNavigation &navigation = *dashboard().navigation();
    DashboardSheets &sheets = *dashboard().sheets();
    navigation.openSheet(NavigationSheet::AddCandidate);
    QPointer<AddCandidateSheet> sheet = qobject_cast<AddCandidateSheet *>(sheets.sheetModel());
    ASSERT_NE(sheet, nullptr);
    sheet->setCandidateName(QStringLiteral("Grace Hopper"));
    ASSERT_TRUE(sheet->offersNewRole()) << "the workspace has no role yet";

    sheet->requestNewRole();
    ASSERT_EQ(sheets.sheet(), Sheet::NewJobPosting);
    ASSERT_NE(sheets.model<NewJobPostingViewModel>(WorkspaceNavigation::Sheet::NewJobPosting), nullptr);
    // The role is made in the store, as the role sheet's save does, and its sheet closes.
    posting(QStringLiteral("Compiler Engineer"), home, ada);
    settle();
    sheets.close();

    ASSERT_EQ(sheets.sheet(), Sheet::AddCandidate);
    EXPECT_EQ(sheets.sheetModel(), sheet.data()) << "the same sheet, not a fresh one";
    EXPECT_EQ(sheet->candidateName(), QStringLiteral("Grace Hopper"));
    EXPECT_FALSE(sheet->offersNewRole());
    sheet->setPostingSearch(QStringLiteral("compiler"));
    ASSERT_EQ(sheet->postingResults()->count(), 1);
    sheet->selectPostingAt(0);
    EXPECT_TRUE(sheet->canSave());
}

// --- in the main window ------------------------------------------------------------------

class AddCandidateEntryScreen : public DashboardClockFixture, public ::testing::WithParamInterface<QString>
{
protected:
    void SetUp() override
    {
        DashboardClockFixture::SetUp();
        role = posting(QStringLiteral("Senior Backend Engineer"), home, ada, 10);
        ada->setSetupCompleted(true);
        context().insert(new ConsentLog(ConsentLog::Fields{ada, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment),
                                                           true, time.now()}));
        ada->setOnboardingCompleted(true);
    }
    void type(ShellTest::ScreenDriver &screen, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
        screen.settle();
    }

    JobPosting *role = nullptr;
};

TEST_P(AddCandidateEntryScreen, ARolesPageOpensTheSheetForItsRoleAndTheNewCandidateShowsThere)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    d->jump(SidebarSelection{SidebarSelection::Kind::JobPosting, role->persistentModelID()});
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return screen.shows(QStringLiteral("addCandidateButton"));
    }));

    ASSERT_TRUE(screen.click(QStringLiteral("addCandidateButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return d->sheets()->sheet() == Sheet::AddCandidate && screen.shows(QStringLiteral("existingSearchField"));
    }));
    EXPECT_EQ(screen.text(QStringLiteral("sheetSubtitle")), QStringLiteral("Senior Backend Engineer"));
    EXPECT_FALSE(screen.shows(QStringLiteral("roleSection"))) << "the page's role cannot be changed here";

    ASSERT_TRUE(screen.click(QStringLiteral("manualToggle")));
    QQuickItem *name = screen.item(QStringLiteral("nameField"));
    ASSERT_NE(name, nullptr);
    name->property("input").value<QQuickItem *>()->forceActiveFocus();
    type(screen, QStringLiteral("Grace Hopper"));
    screen.settle();
    screen.shoot(QStringLiteral("add-candidate-from-pipeline"), language);
    screen.key(Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return d->sheets()->sheet() == Sheet::NoSheet;
    }));
    ASSERT_EQ(role->candidates().size(), 1);
    EXPECT_EQ(role->candidates().first()->name(), QStringLiteral("Grace Hopper"));
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        screen.settle();
        return screen.shows(QStringLiteral("candidateRow:Grace Hopper"));
    })) << "the page shows the new candidate at once";
    EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Languages, AddCandidateEntryScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace AddCandidateEntryTestFile
