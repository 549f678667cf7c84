// SPDX-License-Identifier: MIT
// The workspace in the main window, offscreen: a seeded workspace with a live interview,
// the sidebar driven with the mouse, Ctrl+1…4 and Ctrl+[ pressed as real keys, saved as PNG in
// English and Russian, with no QML warning.
#include "DashboardFixture.h"
#include "ShellScreenDriver.h"

#include "AnimationClock.h"
#include "model/ConsentLog.h"

// This file's own names, apart from those of the other tests compiled with it.
namespace DashboardScreenTestFile {

using namespace DashboardTest;
using Destination = DashboardViewModel::Destination;
using Screen = DashboardViewModel::DetailScreen;
using Page = GateViewModel::Page;

namespace {

class DashboardScreen : public DashboardClockFixture, public ::testing::WithParamInterface<QString>
{
protected:
    /// Roles, folders, three dozen interviews (some in folders, some archived, some of another
    /// organization or user), candidates at several stages, and one interview running.
    void seedWorkspace()
    {
        organization(QStringLiteral("Contoso Research"));
        JobPosting *backend = posting(QStringLiteral("Senior Backend Engineer"), home, ada, 10);
        JobPosting *design = posting(QStringLiteral("Product Designer"), home, ada, 20);
        JobPosting *closed = posting(QStringLiteral("Data Analyst"), home, ada, 30);
        closed->setIsActive(false);
        posting(QStringLiteral("Somebody else's role"), other, ada, 5);
        const QStringList people{QStringLiteral("Grace Hopper"),  QStringLiteral("Alan Turing"),
                                 QStringLiteral("Edsger Dijkstra"), QStringLiteral("Barbara Liskov"),
                                 QStringLiteral("Ken Thompson"),  QStringLiteral("Margaret Hamilton")};
        for (int i = 0; i < people.size(); ++i) {
            JobPosting *role = i % 3 == 0 ? backend : i % 3 == 1 ? design : closed;
            candidate(people.at(i), role, i < 3 ? PipelineStatus::New : PipelineStatus::Screening);
        }
        InterviewFolder *loops = folder(QStringLiteral("Onsite loops"), home, ada, 1);
        InterviewFolder *phone = folder(QStringLiteral("Phone screens"), home, ada, 2);
        for (int i = 0; i < 36; ++i) {
            InterviewFolder *in = i % 4 == 1 ? loops : i % 4 == 2 ? phone : nullptr;
            const bool archived = i % 9 == 8;
            Interview *done = interview(QStringLiteral("%1 — round %2").arg(people.at(i % people.size())).arg(i / 6 + 1),
                                        home, ada, 90 * (i + 1), in, archived);
            done->setCandidateName(people.at(i % people.size()));
            if (i % 2 == 0)
                addSegment(done, (35 + i) * 60 * 1000.0);
        }
        interview(QStringLiteral("Bob's interview"), home, bob, 1);
        interview(QStringLiteral("Elsewhere"), other, ada, 1);
        running = interview(QStringLiteral("System design with Grace"), home, ada, 0);
        running->setStatus(InterviewStatus::InProgress);
        running->setCandidateName(QStringLiteral("Grace Hopper"));
    }
    /// Set-up, consent and tour done: the gate opens the workspace.
    void finishOnboarding()
    {
        ada->setSetupCompleted(true);
        context().insert(new ConsentLog(ConsentLog::Fields{ada, QString::fromLatin1(ConsentLog::kRecordingAcknowledgment),
                                                           true, time.now()}));
        ada->setOnboardingCompleted(true);
    }

    Interview *running = nullptr;
};

TEST_P(DashboardScreen, SeededWorkspaceDrivenByMouseAndKeyboard)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    seedWorkspace();
    // Started before the workspace opens: it shows the live interview without selecting
    // its row (an interview started while the workspace is open takes the selection).
    startLive(running);
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    screen.settle();

    // The live interview shows in the sidebar and the detail column; the counters read the workspace.
    EXPECT_TRUE(screen.shows(QStringLiteral("liveRow")));
    EXPECT_EQ(d->detailScreen(), Screen::LiveInterviewScreen);
    EXPECT_EQ(d->sidebar()->reviewCount(), 3);
    EXPECT_EQ(d->sidebar()->candidateCount(), 6);
    EXPECT_EQ(d->sidebar()->activeInterviewCount(), 33);
    screen.shoot(QStringLiteral("dashboard-live-interview"), language);

    // Ctrl+1…4 through the window.
    const struct
    {
        Qt::Key key;
        Destination kind;
        Screen screen;
    } jumps[] = {
        {Qt::Key_2, Destination::Review, Screen::ReviewScreen},
        {Qt::Key_3, Destination::AllCandidates, Screen::CandidatesScreen},
        {Qt::Key_4, Destination::AllInterviews, Screen::InterviewsScreen},
        {Qt::Key_1, Destination::Home, Screen::HomeScreen},
    };
    for (const auto &j : jumps) {
        screen.key(j.key, Qt::ControlModifier);
        EXPECT_EQ(d->selectionKind(), j.kind) << int(j.kind);
        // Home has its screen without the title line; the others show the screen's title.
        if (j.screen == Screen::HomeScreen)
            EXPECT_TRUE(screen.shows(QStringLiteral("homeScreen")));
        else
            EXPECT_EQ(screen.text(QStringLiteral("detailTitle")), DashboardViewModel::screenTitle(j.screen)) << int(j.kind);
        // Review shows its queue, as many cards as the sidebar counts.
        if (j.screen == Screen::ReviewScreen) {
            EXPECT_TRUE(screen.shows(QStringLiteral("reviewQueueView")));
            EXPECT_EQ(screen.text(QStringLiteral("reviewCount")), QString::number(d->sidebar()->reviewCount()));
        }
    }
    screen.shoot(QStringLiteral("dashboard-home"), language);

    // A role opened from the home screen: back button to Home, by mouse; then by Ctrl+[.
    const QString roleId = d->sidebar()->roles()->data(d->sidebar()->roles()->index(0), SidebarRecordRows::IdRole).toString();
    d->navigateTo(Destination::JobPosting, roleId);
    screen.settle();
    ASSERT_TRUE(screen.shows(QStringLiteral("backButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.text(QStringLiteral("pipelineTitle")) == QStringLiteral("Senior Backend Engineer"); }));
    screen.shoot(QStringLiteral("dashboard-role-with-back-button"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("backButton")));
    EXPECT_EQ(d->selectionKind(), Destination::Home);
    EXPECT_FALSE(screen.shows(QStringLiteral("backButton")));
    d->navigateTo(Destination::JobPosting, roleId);
    screen.settle();
    screen.key(Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(d->selectionKind(), Destination::Home);

    // Rows picked with the mouse: a recent interview, then the archive opened and one of its rows.
    ASSERT_TRUE(screen.click(QStringLiteral("recentRow0")));
    EXPECT_EQ(d->selectionKind(), Destination::PastInterview);
    ASSERT_TRUE(screen.shows(QStringLiteral("pastInterviewDetail"))) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    EXPECT_EQ(screen.text(QStringLiteral("interviewTitle")), d->detailSubject());
    screen.shoot(QStringLiteral("dashboard-finished-interview"), language);
    ASSERT_TRUE(screen.click(QStringLiteral("roleRow2")));
    EXPECT_EQ(d->detailSubject(), QStringLiteral("Data Analyst"));
    EXPECT_FALSE(d->canGoBack());
    ASSERT_TRUE(screen.click(QStringLiteral("navReview")));
    EXPECT_EQ(d->selectionKind(), Destination::Review);
    ASSERT_TRUE(screen.click(QStringLiteral("rolesHeader")));
    EXPECT_FALSE(d->showPostings());
    // The archive lies below the folders and recent interviews: scrolled into view first.
    QQuickItem *sidebar = screen.item(QStringLiteral("dashboardSidebar"));
    ASSERT_NE(sidebar, nullptr);
    sidebar->setProperty("contentY", std::max(0.0, sidebar->property("contentHeight").toDouble() - sidebar->height()));
    screen.settle();
    ASSERT_TRUE(screen.click(QStringLiteral("archivedHeader")));
    EXPECT_TRUE(d->showArchived());
    screen.shoot(QStringLiteral("dashboard-review-archive-open"), language);

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

TEST_P(DashboardScreen, NewInterviewSheetOpensByKeyAndButtonAndClosesItself)
{
    const QString language = GetParam();
    ShellTest::InterfaceLanguage scope(language);
    seedWorkspace();
    finishOnboarding();

    TestSupport::QmlSmoke smoke;
    ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell));
    ShellTest::ScreenDriver screen(smoke);
    DashboardViewModel *d = shell->dashboard();
    ASSERT_NE(d, nullptr);
    screen.settle();
    EXPECT_FALSE(screen.shows(QStringLiteral("sheetTitle")));

    // Ctrl+N opens the sheet with a model of its own; Escape closes it.
    screen.key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("sheetTitle")); }));
    NewInterviewViewModel *first = d->newInterview();
    ASSERT_NE(first, nullptr);
    screen.settle();
    screen.shoot(QStringLiteral("dashboard-new-interview-sheet"), language);
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("sheetTitle")); }));
    EXPECT_FALSE(d->showNewInterview());

    // The toolbar's button opens it afresh; its close button closes it.
    ASSERT_TRUE(screen.click(QStringLiteral("newInterviewButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("sheetTitle")); }));
    EXPECT_TRUE(d->showNewInterview());
    EXPECT_NE(d->newInterview(), first);
    screen.settle();
    ASSERT_TRUE(screen.click(QStringLiteral("closeButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("sheetTitle")); }));
    EXPECT_FALSE(d->showNewInterview());

    // In the smallest window, with its manual fields open (taller than the window), the
    // sheet keeps its title and its Start button inside the window.
    smoke.window()->resize(900, 600);
    screen.settle();
    screen.key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen.shows(QStringLiteral("sheetTitle")); }));
    d->newInterview()->setShowManualFields(true);
    screen.settle();
    const QRectF inside(QPointF(0, 0), QSizeF(smoke.window()->size()));
    for (const char *name : {"sheetTitle", "startButton"}) {
        QQuickItem *item = screen.item(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(inside.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())))) << name;
    }
    screen.shoot(QStringLiteral("dashboard-new-interview-sheet-small-window"), language);
    screen.key(Qt::Key_Escape);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen.shows(QStringLiteral("sheetTitle")); }));

    const QStringList warnings = ShellTest::screenWarnings(smoke);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
}

TEST_P(DashboardScreen, TheSidebarKeepsTheWidthItWasDraggedToForTheNextLaunch)
{
    if (GetParam() != QLatin1String("en"))
        GTEST_SKIP() << "the width does not depend on the language";
    finishOnboarding();
    const auto open = [&](auto &&check) {
        TestSupport::QmlSmoke smoke;
        ASSERT_TRUE(ShellTest::showMainWindow(smoke, *shell, "sidebarColumn"));
        ShellTest::ScreenDriver screen(smoke);
        screen.settle();
        check(screen);
        EXPECT_TRUE(ShellTest::screenWarnings(smoke).isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    };
    qreal dragged = 0;
    open([&](ShellTest::ScreenDriver &screen) {
        QQuickItem *sidebar = screen.item(QStringLiteral("sidebarColumn"));
        EXPECT_EQ(sidebar->width(), 260) << "the first launch has the default width";
        // The split handle lies on the sidebar's right edge: dragged 90 points to the right.
        const QPoint from = sidebar->mapToScene(QPointF(sidebar->width() + 1, sidebar->height() / 2)).toPoint();
        QTest::mousePress(screen.window(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 9; ++step)
            QTest::mouseMove(screen.window(), from + QPoint(10 * step, 0));
        QTest::mouseRelease(screen.window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(90, 0));
        screen.settle();
        dragged = sidebar->width();
        EXPECT_GT(dragged, 300);
    });
    open([&](ShellTest::ScreenDriver &screen) {
        EXPECT_EQ(screen.item(QStringLiteral("sidebarColumn"))->width(), dragged);
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, DashboardScreen, ::testing::Values(QStringLiteral("en"), QStringLiteral("ru")),
                         [](const auto &info) { return info.param.toStdString(); });

} // namespace

} // namespace DashboardScreenTestFile
